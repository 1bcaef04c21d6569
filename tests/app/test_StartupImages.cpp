#include "DeferredIconStyle.h"
#include "TemprilMain.h"

#include <QIcon>
#include <QImage>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Largest difference of any channel between two images of one size, both taken as unpremultiplied ARGB.
int LargestDifference(const QImage& first, const QImage& second)
{
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Colour means nothing where a pixel is (almost) transparent.
            const int weight = std::min(qAlpha(p), qAlpha(q)) > 8 ? 1 : 0;
            largest = std::max({largest, std::abs(qAlpha(p) - qAlpha(q)), weight * std::abs(qRed(p) - qRed(q)),
                                weight * std::abs(qGreen(p) - qGreen(q)), weight * std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}
} // namespace

// The window icon's pixels are the installed SVG icon at each size: in the right channel order and not left
// behind by a change of the SVG.
TEST(StartupImagesTest, TheWindowIconIsTheInstalledIconAtEverySize)
{
    const QIcon installed(QStringLiteral(TEMPRIL_SOURCE_DIR "/app/icons/tempril.svg"));
    const QIcon window = TemprilWindowIcon();
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        SCOPED_TRACE(size);
        const QImage ours = window.pixmap(size).toImage();
        const QImage expected = installed.pixmap(size).toImage();
        ASSERT_EQ(ours.size(), QSize(size, size));
        ASSERT_EQ(expected.size(), QSize(size, size));
        // Unpremultiplying the edges' pixels for the file and back costs a step or two.
        EXPECT_LE(LargestDifference(ours, expected), 3);
    }
}

// The menu bar's extension arrows, read when first drawn, are the wrapped style's own.
TEST(StartupImagesTest, DeferredExtensionArrowsAreTheStylesOwn)
{
    const TDeferredIconStyle style(QStringLiteral("Fusion"));
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        SCOPED_TRACE(which);
        const QIcon deferred = style.standardIcon(which);
        const QIcon expected = plain->standardIcon(which);
        EXPECT_FALSE(deferred.isNull());
        EXPECT_EQ(deferred.availableSizes(), expected.availableSizes());
        for (const int size : {8, 16, 32})
            EXPECT_EQ(deferred.pixmap(size).toImage(), expected.pixmap(size).toImage()) << size;
    }
}

// Every other icon of the style (a message box's, a dialog button's) is the wrapped style's own, as before.
TEST(StartupImagesTest, EveryOtherIconIsTheStylesOwn)
{
    const TDeferredIconStyle style(QStringLiteral("Fusion"));
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const auto which : {QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxQuestion, QStyle::SP_ArrowBack}) {
        SCOPED_TRACE(which);
        const QImage expected = plain->standardIcon(which).pixmap(32).toImage();
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(style.standardIcon(which).pixmap(32).toImage(), expected);
    }
}
