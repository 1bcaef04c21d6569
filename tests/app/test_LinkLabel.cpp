#include "LinkLabel.h"
#include "WindowAccessTestSupport.h"

#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace
{
// A window holding a link label and a button to take the focus elsewhere.
class LinkLabelTest : public testing::Test
{
protected:
    LinkLabelTest()
    {
        auto* layout = new QVBoxLayout(&FWindow);
        FLabel->setText(QStringLiteral("<a href=\"#profile\">Open Profile Folder</a>"));
        layout->addWidget(FLabel);
        layout->addWidget(FOther);
    }

    // A key press as the keyboard sends it; a held key repeats its press with the auto-repeat flag set.
    void Send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        QKeyEvent event(type, key, modifiers, QString(), repeat);
        QApplication::sendEvent(FLabel, &event);
    }

    QWidget FWindow;
    TLinkLabel* FLabel = new TLinkLabel(&FWindow);
    QPushButton* FOther = new QPushButton(QStringLiteral("Other"), &FWindow);
    QSignalSpy FOpened{FLabel, &QLabel::linkActivated};
};
} // namespace

// Held down, a key opens the link once, however long the keyboard repeats it.
TEST_F(LinkLabelTest, AHeldKeyOpensTheLinkOnce)
{
    FocusOn(&FWindow, FLabel);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        FOpened.clear();
        Send(QEvent::KeyPress, key);
        for (int repeat = 0; repeat < 3; ++repeat)
            Send(QEvent::KeyPress, key, Qt::NoModifier, true);
        Send(QEvent::KeyRelease, key);
        ASSERT_EQ(FOpened.count(), 1);
        EXPECT_EQ(FOpened.at(0).at(0).toString(), QStringLiteral("#profile"));
    }
}

// Enter on the keypad opens it like Return; a key held with a modifier is left to the window's shortcuts.
TEST_F(LinkLabelTest, OnlyAPlainPressOpensTheLink)
{
    FocusOn(&FWindow, FLabel);
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int opened;
    };
    const Case cases[] = {
        {Qt::Key_Enter, Qt::KeypadModifier, 1}, {Qt::Key_Return, Qt::ControlModifier, 0},
        {Qt::Key_Space, Qt::ShiftModifier, 0},  {Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier, 0},
        {Qt::Key_O, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " " + std::to_string(c.modifiers.toInt()));
        FOpened.clear();
        QTest::keyClick(FLabel, c.key, c.modifiers);
        EXPECT_EQ(FOpened.count(), c.opened);
    }
}

// The focus frame shows where the keys go: drawn while the label has the focus that Tab gave it, gone when Tab
// takes it on.
TEST_F(LinkLabelTest, AFocusFrameIsDrawnOnlyWhileTheLabelHasTheFocus)
{
    FocusOn(&FWindow, FOther);
    const QImage unfocused = FLabel->grab().toImage();
    QTest::keyClick(FOther, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), FLabel);
    const QImage focused = FLabel->grab().toImage();
    QTest::keyClick(FLabel, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), FOther);
    EXPECT_NE(focused, unfocused);
    EXPECT_EQ(FLabel->grab().toImage(), unfocused);
}
