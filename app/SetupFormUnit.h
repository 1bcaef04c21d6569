#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
class SetupForm;
}

// The Setup dialog: edits the two switches of the settings file and the date and time pattern files, opens
// the profile folder, and shows the About text with the program's version. The files are read by
// LoadSettings and written by SaveSettings; the dialog itself keeps nothing.
class TSetupForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSetupForm(QWidget* parent = nullptr);
    ~TSetupForm() override;

    // Shows the settings file's two switches and the pattern files' texts. Raises ETemprilError when a
    // pattern file exists but cannot be read.
    void LoadSettings();
    // Writes the settings file's two switches, then both pattern files, each replaced whole. Raises
    // ETemprilError at the first file that cannot be written; those before it stay written.
    void SaveSettings();
    // Opens the profile folder on the desktop.
    void ProfileLinkLabelLinkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void MakeProfileLink();
    void NameControls();
    void TakeFocusOnTheTabsOnly();

    std::unique_ptr<Ui::SetupForm> ui;
};

// Runs the Setup dialog modally over the main window: loads the settings, saves them when the dialog ends
// with Save, and returns whether it did. An error while reading or writing a file ends the dialog and is
// shown in an error box.
bool ShowSetupDialog();
