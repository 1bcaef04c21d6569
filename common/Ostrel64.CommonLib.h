#pragma once

// The common library's plain routines: files, folders and strings; date and size texts, version text,
// message boxes and shell open.
#include "ApplicationObject.h"
#include "DateSizeTexts.h"
#include "FileRoutines.h"
#include "MessageDlgCenter.h"
#include "ShellExecuteOpen.h"
#include "StringRoutines.h"
#include "VersionText.h"
