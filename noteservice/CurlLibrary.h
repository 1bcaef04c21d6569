#pragma once

#include <optional>

#include "RuntimeLibraryFailure.h"

// The file name under which libcurl is loaded at the first transfer.
extern const char* const CurlLibraryFileName;

// Why libcurl could not be loaded, once a transfer has tried and failed; none before that. Loads nothing.
std::optional<TRuntimeLibraryFailure> CurlLibraryFailure();
