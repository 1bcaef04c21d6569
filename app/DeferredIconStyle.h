#pragma once

#include <QProxyStyle>

// The application's style with the tool-bar extension arrows read from their image files only when first drawn.
// Every menu bar asks for that arrow when it is built, and Qt's image reader then loads every image format
// plugin (and the SVG library) to probe the files, which would hold up the first showing of the main window for
// an arrow that shows only when the menus do not fit. Everything else is the wrapped style's own.
class TDeferredIconStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Wraps a new instance of the style named styleKey (QStyle::name()).
    explicit TDeferredIconStyle(const QString& styleKey);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
