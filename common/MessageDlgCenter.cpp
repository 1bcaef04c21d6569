#include "MessageDlgCenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <optional>

#include "ApplicationObject.h"

namespace
{
std::function<int(const TMessageDlgRequest&)>& dialogHook()
{
    static std::function<int(const TMessageDlgRequest&)> hook;
    return hook;
}

struct TButtonMap
{
    TMsgDlgBtn Button;
    QMessageBox::StandardButton Standard;
    int Result;
};

constexpr TButtonMap buttonMap[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
};

// The window rectangle that the dialog centres on, in screen coordinates.
std::optional<QRect> referenceRect(QWidget* control)
{
    if (!control) {
        QWidget* form = ApplicationMainForm();
        if (!form || !form->isVisible()) {
            return std::nullopt;
        }
        control = form;
    }
    if (control->isWindow()) {
        return control->frameGeometry();
    }
    return QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
}

// The window the dialog belongs to, to which the focus returns when it closes: the control's; else the window the
// user was working in, whatever window the dialog is centred on; else the main window the dialog is centred on.
QWidget* ownerOf(QWidget* control, bool onMainForm)
{
    if (control)
        return control->window();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return onMainForm ? ApplicationMainForm() : nullptr;
}

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

QString captionOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::tr("Warning");
    case TMsgDlgType::mtError:
        return QMessageBox::tr("Error");
    case TMsgDlgType::mtInformation:
        return QMessageBox::tr("Information");
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::tr("Confirm");
    case TMsgDlgType::mtCustom:
        break;
    }
    return QGuiApplication::applicationDisplayName();
}

// OK, else Yes, is the default button; Cancel, else No, else OK answers Escape and the close button.
void chooseDefaultAndEscape(QMessageBox& box)
{
    for (QMessageBox::StandardButton b : {QMessageBox::Ok, QMessageBox::Yes}) {
        if (box.button(b)) {
            box.setDefaultButton(b);
            break;
        }
    }
    for (QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
        if (box.button(b)) {
            box.setEscapeButton(b);
            return;
        }
    }
}

void createMessageDialog(QMessageBox& box, const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons)
{
    box.setIcon(iconOf(type));
    box.setWindowTitle(captionOf(type));
    // The text may come from outside (a service's error message): it is never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(msg);
    QMessageBox::StandardButtons standard;
    for (const TButtonMap& m : buttonMap) {
        if (buttons & m.Button) {
            standard |= m.Standard;
        }
    }
    box.setStandardButtons(standard ? standard : QMessageBox::StandardButtons(QMessageBox::Ok));
    chooseDefaultAndEscape(box);
}

int resultOf(const QMessageBox& box)
{
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const TButtonMap& m : buttonMap) {
        if (m.Standard == clicked) {
            return m.Result;
        }
    }
    return mrNone;
}

// Centres a size on a rectangle; halves are truncated toward zero, as the window may be smaller.
QRect centredOn(const QRect& reference, const QSize& size)
{
    return QRect(reference.left() + (reference.width() - size.width()) / 2,
                 reference.top() + (reference.height() - size.height()) / 2, size.width(), size.height());
}

// Qt's message box takes its final size only as it is shown (a long text is wrapped to the screen's width
// then), so it is centred once more at that moment, before it reaches the screen.
class TCentredMessageBox : public QMessageBox
{
public:
    explicit TCentredMessageBox(QWidget* owner, const std::optional<QRect>& reference)
        : QMessageBox(owner), FReference(reference)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (FReference) {
            move(centredOn(*FReference, frameGeometry().size()).topLeft());
        }
    }

private:
    std::optional<QRect> FReference;
};

int showDialog(QMessageBox& box, const TMessageDlgRequest& request)
{
    if (const auto& hook = dialogHook()) {
        return hook(request);
    }
    if (!request.Placement.isNull()) {
        // Keeps the dialog from placing itself over its owner before it is centred.
        box.move(request.Placement.topLeft());
    }
    box.exec();
    return resultOf(box);
}
} // namespace

int MessageDlgCenter(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, QWidget* control)
{
    const std::optional<QRect> reference = referenceRect(control);
    QWidget* owner = ownerOf(control, reference.has_value());
    TCentredMessageBox box(owner, reference);
    createMessageDialog(box, msg, dlgType, buttons);
    TMessageDlgRequest request{msg, dlgType, buttons, QRect()};
    if (reference) {
        box.ensurePolished();
        box.adjustSize();
        request.Placement = centredOn(*reference, box.frameGeometry().size());
        if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
            SnapCursorToDefaultButton(&box);
        }
    }
    return showDialog(box, request);
}

int MessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons)
{
    TCentredMessageBox box(nullptr, std::nullopt);
    createMessageDialog(box, msg, dlgType, buttons);
    return showDialog(box, TMessageDlgRequest{msg, dlgType, buttons, QRect()});
}

void SetMessageDlgHook(std::function<int(const TMessageDlgRequest&)> hook)
{
    dialogHook() = std::move(hook);
}

void SnapCursorToDefaultButton(QWidget* form)
{
    Q_UNUSED(form);
}
