#pragma once

#include <QString>

#include <memory>

class QWidget;
class TEvernoteFinder;

// Windows and steps of the tool that are not built yet. Each does nothing until its real code lands, so
// the main window already calls them where they belong.

// The open timestamp window of this connection and note, if there is one.
QWidget* FindOpenTimestampWindow(const TEvernoteFinder* finder, const QString& noteGuid);
// Opens the note's timestamp window and loads the note.
void OpenNoteTimestampWindow(const std::shared_ptr<TEvernoteFinder>& finder, const QString& noteGuid);
// The Setup dialog.
bool ShowSetupDialog();
