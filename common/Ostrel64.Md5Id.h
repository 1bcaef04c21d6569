#pragma once

// MD5 digests of stream ranges.
#include "StreamMd5.h"
