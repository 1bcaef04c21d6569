#include "SplitButton.h"

#include "AccessibleNames.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QMenu>

namespace
{
// Qt offers a button with a menu beside its face "ShowMenu" twice and no "Press", so a reader's first action
// would open the menu instead of pressing the button.
class TSplitButtonAccessible : public QAccessibleWidget
{
public:
    explicit TSplitButtonAccessible(TSplitButton* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        state.hasPopup = button()->menu() != nullptr;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return SpokenCaption(button()->text());
        if (kind == QAccessible::Accelerator)
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        if (!widget()->isEnabled())
            return {};
        QStringList names{pressAction()};
        if (button()->menu())
            names.append(showMenuAction());
        return names;
    }

    // Both actions may open a window that runs a loop of its own (a message box, the menu): they run after
    // the reader's request has been answered, so that the reader is not held waiting for the window to close.
    void doAction(const QString& actionName) override
    {
        if (!widget()->isEnabled())
            return;
        if (actionName == pressAction())
            QMetaObject::invokeMethod(button(), &QAbstractButton::click, Qt::QueuedConnection);
        else if (actionName == showMenuAction() && button()->menu())
            QMetaObject::invokeMethod(button(), &QToolButton::showMenu, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        const QString key = text(QAccessible::Accelerator);
        return actionName == pressAction() && !key.isEmpty() ? QStringList{key} : QStringList{};
    }

private:
    TSplitButton* button() const { return static_cast<TSplitButton*>(widget()); }
};

QAccessibleInterface* SplitButtonAccessible(const QString& className, QObject* object)
{
    auto* button = qobject_cast<TSplitButton*>(object);
    return className == QLatin1String("TSplitButton") && button ? new TSplitButtonAccessible(button) : nullptr;
}
} // namespace

TSplitButton::TSplitButton(QWidget* parent) : QToolButton(parent)
{
    static const bool accessibleInstalled = (QAccessible::installFactory(SplitButtonAccessible), true);
    Q_UNUSED(accessibleInstalled);
    setPopupMode(QToolButton::MenuButtonPopup);
}
