#pragma once

#include <QString>

class QWidget;

// The names a screen reader speaks for a window's controls, taken from the texts the window shows (as
// translated by the language file), so that they follow the language of the captions.

// A caption as it is spoken: without its accelerator ("&x", or "(&x)" behind a translated caption), "&&" as
// one "&", and without the colon that ends a label.
QString SpokenCaption(const QString& caption);
// Every label, button, check box and group box of the window is named after its caption as spoken, and every
// control that a label stands for (the label's buddy) after that label. Called once the window's captions are
// final: a name does not follow a later change of the caption. A label that shows rich text is left alone.
void NameControlsAfterCaptions(QWidget* window);
// The control is named "caption (qualifier)", both spoken: the qualifier tells it from another control of the
// same caption.
void NameWithQualifier(QWidget* control, const QString& caption, const QString& qualifier);
