/*
 * Keeps a label's plain caption in a dynamic property and shows it as one link. ShowCaptionAsLink
 * installs a watcher that the label owns, then sets the property from the label's current text.
 * That change reaches the watcher at once, which rewrites the label's markup and rekeys the
 * label's direct child shortcuts from the caption's accelerator. The watcher must be installed
 * before the property is set, or the first caption would not be shown.
 */
#include "LinkCaption.h"

#include <QDynamicPropertyChangeEvent>
#include <QKeySequence>
#include <QLabel>
#include <QRegularExpression>
#include <QShortcut>

QString LinkCaptionText(const QString& labelText)
{
    // One link around the whole caption; a caption that holds further markup is taken as plain text.
    static const QRegularExpression wholeLink(QStringLiteral("^\\s*<a\\b[^>]*>([^<]*)</a>\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = wholeLink.match(labelText);
    // For example, " <a href="x">&Save</a> " gives "&Save". A text whose link holds further tags
    // fails [^<]* and comes back whole.
    return match.hasMatch() ? match.captured(1) : labelText;
}

QString LinkCaptionMarkup(const QString& caption)
{
    QString markup = QStringLiteral("<a href=\"#\">");
    bool underlined = false;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        QString letter(caption.at(i));
        // A lone "&" at the end is dropped and "&&" gives one "&". Only the first accelerator
        // letter is underlined: "&a&b" gives <u>a</u>b.
        if (letter == QLatin1String("&") && i + 1 < caption.size()) {
            letter = caption.at(++i);
            if (letter != QLatin1String("&") && !underlined) {
                underlined = true;
                markup += QStringLiteral("<u>") + letter.toHtmlEscaped() + QStringLiteral("</u>");
                continue;
            }
        } else if (letter == QLatin1String("&")) {
            continue;
        }
        markup += letter.toHtmlEscaped();
    }
    return markup + QStringLiteral("</a>");
}

namespace
{
const char* const CaptionProperty = "Caption";

// Shows the label's caption again whenever the property changes.
class TLinkCaptionWatcher : public QObject
{
public:
    explicit TLinkCaptionWatcher(QLabel* label) : QObject(label) { label->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == CaptionProperty)
            showCaption(static_cast<QLabel*>(watched));
        // Returns false, so the label still gets every event as it would without the watcher.
        return false;
    }

private:
    static void showCaption(QLabel* label)
    {
        const QString caption = label->property(CaptionProperty).toString();
        label->setText(LinkCaptionMarkup(caption));
        // Only direct children are rekeyed, so shortcuts of nested widgets keep their keys. The
        // key is the mnemonic of the caption's accelerator letter, or an empty sequence when the
        // caption has none.
        for (QShortcut* shortcut : label->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
            shortcut->setKey(QKeySequence::mnemonic(caption));
    }
};
} // namespace

void ShowCaptionAsLink(QLabel* label)
{
    new TLinkCaptionWatcher(label);
    label->setProperty(CaptionProperty, LinkCaptionText(label->text()));
}

QString LinkCaptionOf(const QLabel* label)
{
    return label->property(CaptionProperty).toString();
}
