/*
 * Provides a fixture and a control finder for tests of the note timestamp window.
 * TimestampWindowTest starts the fake note service, sends HTTP through it as a proxy, seeds data
 * and connects a finder with the seeded token. It also answers every message box with OK and
 * records it. Tests open windows through Open, which tracks them so that TearDown can delete any
 * still alive before it removes the message hook. TFormControls looks up the window's widgets by
 * object name once, when it is built, and a missing one fails the test.
 */
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "EvernoteFinder.h"
#include "FakeData.h"
#include "FakeNoteService.h"
#include "FakeTls.h"
#include "FormatSettings.h"
#include "MessageDlgCenter.h"
#include "SetTimestampFormUnit.h"
#include "TestEnvironment.h"
#include "TestHelpers.h"

// The window's controls, found by their names.
struct TFormControls
{
    explicit TFormControls(const QWidget* form) : Form(form) {}

    template <typename T> T* Find(const char* name) const
    {
        T* control = Form->findChild<T*>(QLatin1String(name));
        // A missing control is reported but does not stop the test; the null pointer is still
        // returned to the caller.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Form must stay declared first, because the members below call Find in their initializers,
    // which run in declaration order and read Form.
    const QWidget* Form;
    QLabel* UpdateDateTimeLabel = Find<QLabel>("UpdateDateTimeLabel");
    QDateEdit* CreateDatePicker = Find<QDateEdit>("CreateDatePicker");
    QTimeEdit* CreateTimePicker = Find<QTimeEdit>("CreateTimePicker");
    QDateEdit* UpdateDatePicker = Find<QDateEdit>("UpdateDatePicker");
    QTimeEdit* UpdateTimePicker = Find<QTimeEdit>("UpdateTimePicker");
    QPushButton* SetCreateDateButton = Find<QPushButton>("SetCreateDateButton");
    QPushButton* SetCreateTimeButton = Find<QPushButton>("SetCreateTimeButton");
    QPushButton* SetUpdateDateButton = Find<QPushButton>("SetUpdateDateButton");
    QPushButton* SetUpdateTimeButton = Find<QPushButton>("SetUpdateTimeButton");
    QPushButton* SaveButton = Find<QPushButton>("SaveButton");
    QPushButton* CancelButton = Find<QPushButton>("CancelButton");
    QCheckBox* UpdatedNullCheckBox = Find<QCheckBox>("UpdatedNullCheckBox");
    QCheckBox* PastDateOnlyCheckBox = Find<QCheckBox>("PastDateOnlyCheckBox");
    QTreeWidget* RecognitionDateListView = Find<QTreeWidget>("RecognitionDateListView");
    QTreeWidget* RecognitionTimeListView = Find<QTreeWidget>("RecognitionTimeListView");
};

// A connected account on the fake service, message boxes answered and recorded, a fresh profile, and the
// windows a test opens closed after it.
class TimestampWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::ResetHome();
        SetFormatSettings(TFormatSettings());
        FService.Start();
        // The connection reaches the service by a host name through the service acting as proxy, since the
        // user store is addressed without a port.
        FProxy.emplace("http_proxy", FService.ProxyUrl());
        FSeeded = FakeData::Seed(FService);
        FFinder = MakeFinder();
        SetMessageDlgHook([this](const TMessageDlgRequest& request) {
            FMessages.push_back(request);
            return mrOk;
        });
    }

    void TearDown() override
    {
        // A QPointer turns null once its window has been destroyed elsewhere, and deleting null
        // does nothing, so only windows still alive are deleted here.
        for (const QPointer<TSetTimestampForm>& window : FWindows)
            delete window.data();
        // Runs any deferred deletes still pending from the closed windows, before the hook is
        // cleared and the next test starts.
        ProcessDeletes();
        SetMessageDlgHook({});
    }

    std::shared_ptr<TEvernoteFinder> MakeFinder()
    {
        auto finder = std::make_shared<TEvernoteFinder>(
            QString::fromStdString(FSeeded.Token),
            QStringLiteral("http://%1/shard/s1/notestore").arg(QLatin1String(FakeTls::ServiceHost)));
        // A failed connection is reported together with the finder's last error, but the finder is
        // still returned.
        EXPECT_TRUE(finder->AuthToken()) << finder->LastError().toStdString();
        return finder;
    }

    // Opens the note's window as the main window does; the window, or null when none stayed open.
    TSetTimestampForm* Open(const QString& guid, const std::shared_ptr<TEvernoteFinder>& finder = nullptr)
    {
        // A null finder argument falls back to the fixture's shared finder.
        const std::shared_ptr<TEvernoteFinder>& connection = finder ? finder : FFinder;
        OpenNoteTimestampWindow(connection, guid);
        // Deferred deletes are run before the lookup, so a window closed while it opened is
        // already gone and Open returns null instead of a window that is about to be deleted.
        ProcessDeletes();
        TSetTimestampForm* window = FindOpenTimestampWindow(connection.get(), guid);
        if (window)
            FWindows.append(window);
        return window;
    }

    static void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const TMessageDlgRequest& request : FMessages)
            texts.append(request.Msg);
        return texts;
    }

    FakeNoteService FService;
    // It is held in an optional so that it can be built in SetUp, once the service's proxy address
    // is known.
    std::optional<TScopedEnv> FProxy;
    FakeData::Seeded FSeeded{};
    std::shared_ptr<TEvernoteFinder> FFinder;
    std::vector<TMessageDlgRequest> FMessages;
    QList<QPointer<TSetTimestampForm>> FWindows;
};
