#pragma once

// The common library's plain routines.
#include "FileRoutines.h"
#include "StringRoutines.h"
