#pragma once

#include <QAbstractSpinBox>

class QContextMenuEvent;
class QDateTimeEdit;
class QLineEdit;
class TPickerTyping;

// A picker's context menu, which follows the rules of its keys: Step up and Step down act on the section shown
// selected, as the arrow keys do; Paste takes only a whole value, as Ctrl+V does; Cut, Delete, Undo and Redo,
// which would edit the text into something that is no value, are there but change nothing. stepEnabled is what
// the picker says it can step to.
void ExecPickerMenu(QDateTimeEdit* picker, QLineEdit* edit, TPickerTyping& typing,
                    QAbstractSpinBox::StepEnabled stepEnabled, const QContextMenuEvent* event);
