#pragma once

// The common library's classes.
#include "MutexCheck.h"
