#pragma once

// Digests and password-based string encryption.
#include "HexText.h"
#include "Md5HexString.h"
#include "OstrelWinCrypt.h"
