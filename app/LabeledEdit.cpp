/*
 * Stores the caption and makes this edit its buddy for accelerators.
 */
#include "LabeledEdit.h"

TLabeledEdit::TLabeledEdit(QWidget* parent) : QLineEdit(parent) {}

void TLabeledEdit::SetEditLabel(QLabel* label)
{
    FEditLabel = label;
    if (label) {
        label->setBuddy(this);
    }
}
