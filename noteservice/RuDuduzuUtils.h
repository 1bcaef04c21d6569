#pragma once

// The note-service client: OAuth result and token analysis, the account connection and the transport
// beneath it.
#include "CurlHttpTransport.h"
#include "EdamInterfaces.h"
#include "EdamTime.h"
#include "EvernoteFinder.h"
#include "EvernoteOAuthResultAnalysis.h"
#include "EvernoteTokenAnalysis.h"
