/*
 * Derives the names a screen reader speaks from the captions a window shows. SpokenCaption strips
 * a caption down to its spoken form. The naming functions apply it to labels, buttons, group boxes
 * and labels' buddies, or join two spoken captions into one qualified name.
 */
#include "AccessibleNames.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>

QString SpokenCaption(const QString& caption)
{
    // Matches a bracketed accelerator in ASCII or full-width brackets, with the whitespace before
    // it: "貼り付けて開く(&P)" becomes "貼り付けて開く", while "(&&)" stays.
    static const QRegularExpression bracketedAccelerator(QStringLiteral("\\s*[(（]&[^&][)）]"));
    static const QRegularExpression endingColon(QStringLiteral("\\s*[:：]\\s*$"));
    QString text = caption;
    text.remove(bracketedAccelerator);
    QString spoken;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each '&' is dropped and the character after it kept, so "&&" gives "&" and "&Open" gives
        // "Open". A lone trailing '&' ends the text.
        if (text.at(i) == QLatin1Char('&') && ++i >= text.size())
            break;
        spoken += text.at(i);
    }
    return spoken.remove(endingColon).trimmed();
}

namespace
{
// Qt drops only the "&" of a caption, so a caption such as "貼り付けて開く(&P)" would be spoken with "(P)".
void NameAfterCaption(QWidget* control, const QString& caption)
{
    if (control->accessibleName().isEmpty() && !caption.isEmpty())
        control->setAccessibleName(SpokenCaption(caption));
}
} // namespace

void NameControlsAfterCaptions(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
            continue;
        NameAfterCaption(label, label->text());
        // The buddy is renamed even if it already has a name, so the label's caption wins over one
        // set earlier.
        if (QWidget* control = label->buddy())
            control->setAccessibleName(SpokenCaption(label->text()));
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        NameAfterCaption(button, button->text());
    for (QGroupBox* box : window->findChildren<QGroupBox*>())
        NameAfterCaption(box, box->title());
}

void NameWithQualifier(QWidget* control, const QString& caption, const QString& qualifier)
{
    control->setAccessibleName(SpokenCaption(caption) + QStringLiteral(" (") + SpokenCaption(qualifier) +
                               QLatin1Char(')'));
}
