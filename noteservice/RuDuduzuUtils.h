#pragma once

// The note-service client: OAuth result and token analysis, the account connection and the transport
// beneath it, its notebook and tag lists, the note search and its thread, the note item and its HTML export.
#include "CurlHttpTransport.h"
#include "EdamInterfaces.h"
#include "EdamTime.h"
#include "EnNoteHtml.h"
#include "EvernoteFindNoteThread.h"
#include "EvernoteFinder.h"
#include "EvernoteItem.h"
#include "EvernoteOAuthResultAnalysis.h"
#include "EvernoteTokenAnalysis.h"
#include "NameValueOrder.h"
#include "ResourceFileName.h"
