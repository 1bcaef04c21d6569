/*
 * Lets the keyboard open the date picker's calendar. It also adds a helper that reselects the
 * focused picker's section. Alt+Down and F4 go to ShowCalendar, which sends a left press at the
 * centre of the arrow rectangle the style reports. Every other key goes to TTypedPicker.
 */
#include "DateTimePickers.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace
{
bool IsCalendarKey(const QKeyEvent* event)
{
    // Masking the keypad flag lets Alt with the keypad's Down key count too.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier) ||
           (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier);
}
} // namespace

void TDatePicker::keyPressEvent(QKeyEvent* event)
{
    if (!calendarPopup() || !IsCalendarKey(event)) {
        TTypedPicker::keyPressEvent(event);
        return;
    }
    // The key is accepted so it does not go on to the window.
    event->accept();
    ShowCalendar();
}

// Qt opens the calendar only from a press on the arrow, so the press is made where the style draws the arrow.
void TDatePicker::ShowCalendar()
{
    if (!calendarPopup() || isReadOnly())
        return;
    QStyleOptionComboBox option;
    option.initFrom(this);
    // The option is filled as for an editable combo box, so subControlRect places the arrow as it
    // is drawn.
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const QPointF at = arrow.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The press goes straight to the handler; no release follows.
    mousePressEvent(&press);
}

void SelectFocusedPickerSection(QWidget* window)
{
    if (auto* picker = qobject_cast<QDateTimeEdit*>(window->focusWidget()))
        picker->setSelectedSection(picker->currentSection());
}
