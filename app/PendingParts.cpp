#include "PendingParts.h"

void StartEvernoteFinderListLoad(TGuidInputForm& /*form*/) {}

QWidget* FindOpenTimestampWindow(const TEvernoteFinder* /*finder*/, const QString& /*noteGuid*/)
{
    return nullptr;
}

void OpenNoteTimestampWindow(const std::shared_ptr<TEvernoteFinder>& /*finder*/, const QString& /*noteGuid*/) {}

bool ShowSetupDialog()
{
    return false;
}

bool ShowAccountListDialog(TGuidInputForm& /*form*/)
{
    return false;
}
