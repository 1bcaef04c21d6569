#include "PendingParts.h"

void StartEvernoteFinderListLoad(TGuidInputForm& /*form*/) {}

bool ShowSetupDialog()
{
    return false;
}

bool ShowAccountListDialog(TGuidInputForm& /*form*/)
{
    return false;
}
