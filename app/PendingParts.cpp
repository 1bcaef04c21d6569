#include "PendingParts.h"

QWidget* FindOpenTimestampWindow(const TEvernoteFinder* /*finder*/, const QString& /*noteGuid*/)
{
    return nullptr;
}

void OpenNoteTimestampWindow(const std::shared_ptr<TEvernoteFinder>& /*finder*/, const QString& /*noteGuid*/) {}

bool ShowSetupDialog()
{
    return false;
}
