#pragma once

// The common library's small classes.
#include "FindFirst.h"
#include "MutexCheck.h"
