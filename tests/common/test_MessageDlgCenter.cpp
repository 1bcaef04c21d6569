/*
 * Tests that MessageDlgCenter works out where its dialog should stand and returns the dialog's
 * result. The fixture installs a hook through SetMessageDlgHook that records each
 * TMessageDlgRequest and answers mrYes. This lets the first four tests check Placement without any
 * box appearing. The MessageDlgCenterDialog tests run without the fixture, so no hook is set and a
 * real QMessageBox opens. Because MessageDlgCenter blocks until that box closes, a repeating
 * QTimer started beforehand polls for the active modal box, then presses a key in it or records
 * its frame and label.
 */
#include "ApplicationObject.h"
#include "MessageDlgCenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Records every dialog that would be shown and answers with a fixed result.
class MessageDlgCenterTest : public testing::Test
{
protected:
    // Every request lands in FRequests in call order, and the fixed mrYes answer lets a test check
    // that MessageDlgCenter returns whatever the hook returns.
    void SetUp() override
    {
        SetMessageDlgHook([this](const TMessageDlgRequest& r) {
            FRequests.push_back(r);
            return mrYes;
        });
    }
    void TearDown() override
    {
        // The empty hook and null main form are put back so neither leaks into later tests, above
        // all the MessageDlgCenterDialog tests that need the real dialog.
        SetMessageDlgHook({});
        SetApplicationMainForm(nullptr);
    }

    // Returns a window that is already exposed, because a main form that is not shown gives no
    // placement at all. EXPECT_TRUE is used since gtest's ASSERT macros only work in functions
    // returning void.
    std::unique_ptr<QWidget> shownWindow(const QRect& geometry)
    {
        auto window = std::make_unique<QWidget>();
        window->setGeometry(geometry);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    std::vector<TMessageDlgRequest> FRequests;
};

// Presses a key in the next message box that opens.
void pressInNextBox(Qt::Key key)
{
    // The timer lives on the heap and is freed only once it has found a box, polling every 10 ms
    // because the box opens inside MessageDlgCenter's blocking call after this function has
    // returned. The timer is its own context object, so the connection ends with it.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, key] {
        // On early ticks there is no modal widget, or it is not a message box; those ticks do
        // nothing and the timer keeps firing.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QTest::keyClick(box, key);
            // deleteLater rather than delete, because the timer is still inside its own timeout
            // slot.
            timer->deleteLater();
        }
    });
    timer->start();
}
} // namespace

// The expected position centres the dialog on the frame geometry with integer halving. For
// example, a frame 800 wide at x 100 and a dialog 300 wide give 100 + (800 - 300) / 2 = 350.
TEST_F(MessageDlgCenterTest, CentresOnTheShownMainWindow)
{
    const auto main = shownWindow(QRect(100, 120, 800, 600));
    SetApplicationMainForm(main.get());
    EXPECT_EQ(MessageDlgCenter(QStringLiteral("Erase?"), TMsgDlgType::mtConfirmation, mbYes | mbNo), mrYes);
    ASSERT_EQ(FRequests.size(), 1u);
    const TMessageDlgRequest& r = FRequests[0];
    EXPECT_EQ(r.Msg, QStringLiteral("Erase?"));
    EXPECT_EQ(r.DlgType, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(r.Buttons, mbYes | mbNo);
    // A null Placement means the default place, so a real rectangle must exist before its position
    // is compared.
    ASSERT_FALSE(r.Placement.isNull());
    const QRect frame = main->frameGeometry();
    EXPECT_EQ(r.Placement.left(), frame.left() + (frame.width() - r.Placement.width()) / 2);
    EXPECT_EQ(r.Placement.top(), frame.top() + (frame.height() - r.Placement.height()) / 2);
}

TEST_F(MessageDlgCenterTest, ADialogTallerThanTheWindowStandsAboveIt)
{
    // A window only 16 high makes sure the dialog is taller, so the centring offset is negative
    // and not clamped. For example, a dialog 100 high gives top + (16 - 100) / 2 = top - 42.
    const auto main = shownWindow(QRect(300, 300, 120, 16));
    SetApplicationMainForm(main.get());
    MessageDlgCenter(QStringLiteral("A longer message than the window is wide"), TMsgDlgType::mtInformation, mbOK);
    ASSERT_EQ(FRequests.size(), 1u);
    const QRect placement = FRequests[0].Placement;
    const QRect frame = main->frameGeometry();
    ASSERT_GT(placement.height(), frame.height());
    EXPECT_LT(placement.top(), frame.top());
    EXPECT_EQ(placement.top(), frame.top() + (frame.height() - placement.height()) / 2);
    EXPECT_EQ(placement.left(), frame.left() + (frame.width() - placement.width()) / 2);
}

TEST_F(MessageDlgCenterTest, CentresOnTheGivenControl)
{
    const auto main = shownWindow(QRect(0, 0, 900, 700));
    // The child is owned by main through its parent and dies with it. Its geometry is relative to
    // main, so the expected area is mapped to global coordinates.
    QWidget* child = new QWidget(main.get());
    child->setGeometry(500, 400, 300, 200);
    child->show();
    // No main form is set here, so only the given control can decide the placement.
    MessageDlgCenter(QStringLiteral("x"), TMsgDlgType::mtWarning, mbOK, child);
    ASSERT_EQ(FRequests.size(), 1u);
    const QRect area(child->mapToGlobal(QPoint(0, 0)), child->size());
    const QRect placement = FRequests[0].Placement;
    EXPECT_EQ(placement.left(), area.left() + (area.width() - placement.width()) / 2);
    EXPECT_EQ(placement.top(), area.top() + (area.height() - placement.height()) / 2);
}

// Both having no main form and having a main form that was never shown must give a null Placement.
TEST_F(MessageDlgCenterTest, WithoutAShownMainWindowTheDefaultPlaceIsUsed)
{
    MessageDlgCenter(QStringLiteral("none"), TMsgDlgType::mtError, mbOK);
    QWidget hidden;
    SetApplicationMainForm(&hidden);
    MessageDlgCenter(QStringLiteral("hidden"), TMsgDlgType::mtError, mbOK);
    ASSERT_EQ(FRequests.size(), 2u);
    EXPECT_TRUE(FRequests[0].Placement.isNull());
    EXPECT_TRUE(FRequests[1].Placement.isNull());
}

TEST(MessageDlgCenterDialog, ReturnsTheModalResultOfTheRealDialog)
{
    struct Case
    {
        TMsgDlgButtons buttons;
        Qt::Key key;
        int expected;
    };
    // The last case shows that Escape on a box with OK alone still yields mrOk.
    const Case cases[] = {
        {mbYes | mbNo, Qt::Key_Return, mrYes}, // Yes is the default
        {mbYes | mbNo, Qt::Key_Escape, mrNo},        {mbOK | mbCancel, Qt::Key_Return, mrOk},
        {mbOK | mbCancel, Qt::Key_Escape, mrCancel}, {mbOK, Qt::Key_Escape, mrOk},
    };
    for (const Case& c : cases) {
        // The key press must be queued before the call, because MessageDlgCenter does not return
        // until the key closes the box.
        pressInNextBox(c.key);
        EXPECT_EQ(MessageDlgCenter(QStringLiteral("Question"), TMsgDlgType::mtConfirmation, c.buttons), c.expected)
            << c.buttons << ' ' << c.key;
    }
}

namespace
{
// What the shown message box looked like.
struct ShownBox
{
    // Stays an invalid rectangle if no visible box was ever seen, which the test checks with
    // isValid.
    QRect Frame;
    QString Text;
    Qt::TextFormat Format = Qt::AutoText;
};

// Shows a real box for the text over the given main window and gives what was on screen.
ShownBox ShowRealBox(QWidget* main, const QString& text)
{
    // Unlike pressInNextBox, the timer waits until the box is visible, so the frame it reads is
    // the size at which the box is shown. The text is read from the label with the object name
    // qt_msgbox_label.
    SetApplicationMainForm(main);
    ShownBox shown;
    auto* timer = new QTimer;
    timer->setInterval(10);
    // shown is captured by reference. It is filled before the Return key closes the box, so before
    // MessageDlgCenter returns and shown is copied out.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shown.Frame = box->frameGeometry();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown.Text = label->text();
            shown.Format = label->textFormat();
        }
        QTest::keyClick(box, Qt::Key_Return);
        timer->deleteLater();
    });
    timer->start();
    MessageDlgCenter(text, TMsgDlgType::mtInformation, mbOK);
    // Reset here because these tests have no fixture TearDown to do it.
    SetApplicationMainForm(nullptr);
    return shown;
}
} // namespace

// Qt's box wraps a long text and grows as it is shown; it stands centred on the main window at that size.
TEST(MessageDlgCenterDialog, ALongTextIsCentredOnItsShownSize)
{
    QWidget main;
    main.setGeometry(QRect(200, 150, 900, 700));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const ShownBox shown = ShowRealBox(
        &main, QString(40, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("A long message text ")));
    ASSERT_TRUE(shown.Frame.isValid());
    const QRect frame = main.frameGeometry();
    EXPECT_EQ(shown.Frame.left(), frame.left() + (frame.width() - shown.Frame.width()) / 2);
    EXPECT_EQ(shown.Frame.top(), frame.top() + (frame.height() - shown.Frame.height()) / 2);
    // The two centres may differ by one pixel through integer halving of odd widths or heights.
    EXPECT_LE((shown.Frame.center() - frame.center()).manhattanLength(), 1);
}

// A service's error text that looks like markup is shown as it stands, without links or headings.
TEST(MessageDlgCenterDialog, TextIsShownPlain)
{
    QWidget main;
    main.setGeometry(QRect(200, 150, 600, 400));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QString hostile = QStringLiteral("<a href=\"file:///home\">open</a><h1>BIG</h1>");
    const ShownBox shown = ShowRealBox(&main, hostile);
    EXPECT_EQ(shown.Text, hostile);
    // The label must hold the raw markup and use PlainText, so no link or heading is rendered from
    // it.
    EXPECT_EQ(shown.Format, Qt::PlainText);
}
