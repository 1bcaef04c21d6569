#include "ApplicationObject.h"
#include "MessageDlgCenter.h"

#include <QAbstractButton>
#include <QApplication>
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
    void SetUp() override
    {
        SetMessageDlgHook([this](const TMessageDlgRequest& r) {
            FRequests.push_back(r);
            return mrYes;
        });
    }
    void TearDown() override
    {
        SetMessageDlgHook({});
        SetApplicationMainForm(nullptr);
    }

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
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, key] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QTest::keyClick(box, key);
            timer->deleteLater();
        }
    });
    timer->start();
}
} // namespace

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
    ASSERT_FALSE(r.Placement.isNull());
    const QRect frame = main->frameGeometry();
    EXPECT_EQ(r.Placement.left(), frame.left() + (frame.width() - r.Placement.width()) / 2);
    EXPECT_EQ(r.Placement.top(), frame.top() + (frame.height() - r.Placement.height()) / 2);
}

TEST_F(MessageDlgCenterTest, ADialogTallerThanTheWindowStandsAboveIt)
{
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
    QWidget* child = new QWidget(main.get());
    child->setGeometry(500, 400, 300, 200);
    child->show();
    MessageDlgCenter(QStringLiteral("x"), TMsgDlgType::mtWarning, mbOK, child);
    ASSERT_EQ(FRequests.size(), 1u);
    const QRect area(child->mapToGlobal(QPoint(0, 0)), child->size());
    const QRect placement = FRequests[0].Placement;
    EXPECT_EQ(placement.left(), area.left() + (area.width() - placement.width()) / 2);
    EXPECT_EQ(placement.top(), area.top() + (area.height() - placement.height()) / 2);
}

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
    const Case cases[] = {
        {mbYes | mbNo, Qt::Key_Return, mrYes}, // Yes is the default
        {mbYes | mbNo, Qt::Key_Escape, mrNo},        {mbOK | mbCancel, Qt::Key_Return, mrOk},
        {mbOK | mbCancel, Qt::Key_Escape, mrCancel}, {mbOK, Qt::Key_Escape, mrOk},
    };
    for (const Case& c : cases) {
        pressInNextBox(c.key);
        EXPECT_EQ(MessageDlgCenter(QStringLiteral("Question"), TMsgDlgType::mtConfirmation, c.buttons), c.expected)
            << c.buttons << ' ' << c.key;
    }
}
