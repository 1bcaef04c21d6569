#pragma once

// The common routines: date and size texts, version text, message boxes and shell open.
#include "ApplicationObject.h"
#include "DateSizeTexts.h"
#include "MessageDlgCenter.h"
#include "ShellExecuteOpen.h"
#include "VersionText.h"
