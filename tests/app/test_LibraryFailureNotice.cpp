/*
 * Checks that a runtime library failing to load on a worker thread is reported as exactly one
 * error box, shown on the UI thread, even when the same file fails twice. SetUp puts a hook in
 * place of the message box that records each box's text, kind and calling thread, then shows a
 * main form whose thread stands for the UI thread.
 */
#include "GuidInputFormUnit.h"
#include "MessageDlgCenter.h"
#include "RuntimeLibrary.h"
#include "TestEnvironment.h"
#include "TestHelpers.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
struct ShownBox
{
    QString Text;
    TMsgDlgType Type;
    QThread* Thread;
};

// Named after the account loader, whose worker loads the libraries: the threaded checks run it.
class AccountLoaderLibraryFailureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::ResetHome();
        SetMessageDlgHook([this](const TMessageDlgRequest& request) {
            // Answering mrOk at once means no real dialog blocks the test. The recorded thread is
            // compared with the form's thread.
            boxes.push_back({request.Msg, request.DlgType, QThread::currentThread()});
            return mrOk;
        });
        form = std::make_unique<TGuidInputForm>();
        form->show();
    }
    void TearDown() override
    {
        // The form goes before the hook is cleared, so any box raised while it is destroyed is
        // still recorded.
        form.reset();
        SetMessageDlgHook({});
    }

    std::unique_ptr<TGuidInputForm> form;
    std::vector<ShownBox> boxes;
};

void LoadOnWorker(const char* fileName)
{
    std::thread worker([fileName] {
        TRuntimeLibrary library(fileName);
        library.Finish();
    });
    // Joining means the load has finished before the next one starts and before the test waits for
    // a box.
    worker.join();
}
} // namespace

TEST_F(AccountLoaderLibraryFailureTest, AFailedLoadOnAWorkerShowsOneErrorBoxOnTheUiThread)
{
    LoadOnWorker("libtempril-absent-box.so.1");
    LoadOnWorker("libtempril-absent-box.so.1");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !boxes.empty(); }, TestWaitMs));
    // Both loads ended before the wait: whatever else they posted runs now, and a second box would show here.
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().Text.toStdString(),
              "The library libtempril-absent-box.so.1 could not be loaded: libtempril-absent-box.so.1: cannot open "
              "shared object file: No such file or directory.\r\nThe stored accounts cannot be used until Tempril "
              "starts with the library; they are kept unchanged.");
    EXPECT_EQ(boxes.front().Type, TMsgDlgType::mtError);
    EXPECT_EQ(boxes.front().Thread, form->thread());
}
