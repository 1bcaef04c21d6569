#pragma once

#include <QString>

#include <memory>

class QWidget;
class TEvernoteFinder;
class TGuidInputForm;

// Windows and steps of the tool that are not built yet. Each does nothing until its real code lands, so
// the main window already calls them where they belong.

// Starts loading the stored accounts into the main window's connection list.
void StartEvernoteFinderListLoad(TGuidInputForm& form);
// The Setup dialog.
bool ShowSetupDialog();
// The Accounts dialog; true when an account was added or erased.
bool ShowAccountListDialog(TGuidInputForm& form);
