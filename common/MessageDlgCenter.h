#pragma once

#include <functional>

#include <QRect>
#include <QString>

class QWidget;

enum class TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};
enum TMsgDlgBtn
{
    mbYes = 0x1,
    mbNo = 0x2,
    mbOK = 0x4,
    mbCancel = 0x8
}; // combinable
using TMsgDlgButtons = int;
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7;

// Shows a modal message dialog and returns its modal result (mrOk, mrYes, ...). The text is shown as plain
// text, never as markup. The dialog is centred on control, or without one on the main window when that is
// shown (unclamped: a dialog taller than the window stands above its top edge); with neither it stands
// where the window system puts it. It belongs to the control's window, else to the active window, so that the
// focus goes back there when it closes.
int MessageDlgCenter(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, QWidget* control = nullptr);

// Shows a modal message dialog owned by no window, where the window system puts it; result and text as for
// MessageDlgCenter.
int MessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons);

// What MessageDlgCenter or MessageDlg was about to show. Placement is the dialog's frame rectangle in screen
// coordinates as laid out before showing, or a null rectangle for the window system's default place; a dialog that is
// shown is centred again on the size it takes then.
struct TMessageDlgRequest
{
    QString Msg;
    TMsgDlgType DlgType;
    TMsgDlgButtons Buttons;
    QRect Placement;
};

// Test seam: while set, MessageDlgCenter and MessageDlg call the hook instead of showing a dialog and return
// its result. An empty function restores the real dialog.
void SetMessageDlgHook(std::function<int(const TMessageDlgRequest&)> hook);

// Would move the mouse pointer onto the dialog's default button where the desktop asks for that. Linux
// desktops have no such setting, so it leaves the pointer where it is.
void SnapCursorToDefaultButton(QWidget* form);
