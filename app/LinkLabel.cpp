/*
 * Makes a rich-text label act as a single link that the keyboard can reach. The constructor
 * registers an accessibility factory once per process and limits text interaction to the mouse, so
 * Tab stops on the label rather than inside the link. Enter, Return or Space without modifiers
 * (keypad allowed) emit linkActivated with the first href in the text, as the screen reader's
 * press action does. paintEvent adds a style focus frame over the contents rect while the label
 * has the focus.
 */
#include "LinkLabel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTextDocumentFragment>

namespace
{
class TLinkLabelAccessible : public QAccessibleWidget
{
public:
    explicit TLinkLabelAccessible(TLinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override
    {
        // Without an explicit accessible name, the name is the label's rich text reduced to
        // trimmed plain text: '<a href="#"><u>S</u>ave</a>' reads "Save".
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QTextDocumentFragment::fromHtml(static_cast<const TLinkLabel*>(widget())->text())
                .toPlainText()
                .trimmed();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            static_cast<TLinkLabel*>(widget())->Activate();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface* LinkLabelAccessible(const QString& className, QObject* object)
{
    auto* label = qobject_cast<TLinkLabel*>(object);
    // Serves only the exact class TLinkLabel; a null result leaves the object to the other
    // factories.
    return className == QLatin1String("TLinkLabel") && label ? new TLinkLabelAccessible(label) : nullptr;
}

bool IsPress(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier &&
           (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space);
}
} // namespace

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent)
{
    // The comma expression runs installFactory once, through the static's initialization on the
    // first construction.
    static const bool accessibleInstalled = (QAccessible::installFactory(LinkLabelAccessible), true);
    Q_UNUSED(accessibleInstalled);
    setTextFormat(Qt::RichText);
    setOpenExternalLinks(false);
    // The link inside is no stop of its own: the label is the one stop, and keys open its link.
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setFocusPolicy(Qt::StrongFocus);
}

void TLinkLabel::Activate()
{
    static const QRegularExpression href(QStringLiteral("<a\\s[^>]*href\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    // When the text holds no href, the capture is empty and the signal carries an empty string.
    emit linkActivated(href.match(text()).captured(1));
}

void TLinkLabel::keyPressEvent(QKeyEvent* event)
{
    if (!IsPress(event)) {
        QLabel::keyPressEvent(event);
        return;
    }
    // A held key opens the link only once; its repeats are swallowed rather than passed to QLabel.
    if (!event->isAutoRepeat())
        Activate();
}

void TLinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = contentsRect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

bool TLinkLabel::focusNextPrevChild(bool next)
{
    // Calls QWidget's version directly, past QLabel's own, so Tab moves on from the label as it
    // does from any widget.
    return QWidget::focusNextPrevChild(next);
}
