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

    // Shows the settings file's two switches and the pattern files' texts. A pattern file that exists but
    // cannot be read leaves its box empty; the result tells the user what could not be read, empty when all
    // was.
    QString LoadSettings();
    // Writes the settings file's two switches, then both pattern files, each replaced whole. Raises
    // ETemprilError at the first file that cannot be written; those before it stay written.
    void SaveSettings();
    // Save: checks the patterns and writes the files; only when all is written does the dialog end. Anything
    // refused or not written is shown in an error box, and the dialog stays as it was.
    void SaveButtonClick();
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
    // Raises ETemprilError naming the box and the line of the first pattern that does not compile.
    void CheckPatterns() const;

    std::unique_ptr<Ui::SetupForm> ui;
};

// Runs the Setup dialog modally over the main window: loads the settings, telling in an error box first what
// could not be read, and returns whether the dialog ended with a Save.
bool ShowSetupDialog();
