#include "DeferredIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>

#include <optional>

namespace
{
// An icon that asks the style for its images at the first use that needs them. Knowing whether it is null
// needs none: the style always has these arrows. The style is asked without the widget, which may be gone by
// then; the arrows follow the layout direction alone.
class TDeferredStyleIconEngine : public QIconEngine
{
public:
    TDeferredStyleIconEngine(QStyle* style, QStyle::StandardPixmap which) : Style(style), Which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Loaded ? Loaded->isNull() : Style.isNull(); }
    QString key() const override { return QStringLiteral("TDeferredStyleIconEngine"); }
    QIconEngine* clone() const override { return new TDeferredStyleIconEngine(*this); }

private:
    const QIcon& Icon()
    {
        if (!Loaded)
            Loaded = Style ? Style->standardIcon(Which) : QIcon();
        return *Loaded;
    }

    QPointer<QStyle> Style;
    QStyle::StandardPixmap Which;
    std::optional<QIcon> Loaded;
};
} // namespace

TDeferredIconStyle::TDeferredIconStyle(const QString& styleKey) : QProxyStyle(styleKey) {}

QIcon TDeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                       const QWidget* widget) const
{
    const bool extensionArrow =
        standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton;
    // An option is only borrowed for this call, so a request that brings one is answered at once.
    if (!extensionArrow || option)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    return QIcon(new TDeferredStyleIconEngine(baseStyle(), standardIcon));
}
