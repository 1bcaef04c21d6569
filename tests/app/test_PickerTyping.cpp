#include "GuidInputFormUnit.h"
#include "KeyboardAccess.h"
#include "TimestampWindowTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace
{
// The note of every case: created 2023-11-15 07:13:20 and updated 08:13:20, in the tests' zone (Berlin).
const char* const Created = "2023-11-15 07:13:20";
const char* const Updated = "2023-11-15 08:13:20";

std::int64_t EdamTime(const char* local)
{
    return QDateTime::fromString(QString::fromLatin1(local), QStringLiteral("yyyy-MM-dd HH:mm:ss")).toMSecsSinceEpoch();
}

std::string LocalText(std::int64_t edamTime)
{
    return QDateTime::fromMSecsSinceEpoch(edamTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// The locale the windows of a test are made in, as a user's desktop sets it; the test's own afterwards.
class TScopedLocale
{
public:
    explicit TScopedLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~TScopedLocale() { QLocale::setDefault(FSaved); }
    TScopedLocale(const TScopedLocale&) = delete;
    TScopedLocale& operator=(const TScopedLocale&) = delete;

private:
    QLocale FSaved;
};

// Types the text as a keyboard does, each key into whatever control has the focus when it comes ("\b" is
// Backspace).
void Type(const char* text)
{
    for (const char* c = text; *c; ++c) {
        if (*c == '\b')
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        else
            QTest::keyClick(QApplication::focusWidget(), *c);
    }
}

class PickerTypingTest : public TimestampWindowTest
{
protected:
    // Opens the case's note in a window made in the locale, the window active with the focus where it opens.
    TSetTimestampForm* OpenIn(const char* locale, const std::string& guid)
    {
        const TScopedLocale scoped(locale);
        evernote::edam::Note note = FakeData::Note(guid, 0);
        note.__set_created(EdamTime(Created));
        note.__set_updated(EdamTime(Updated));
        FService.AddNote(FSeeded.UserId, note);
        TSetTimestampForm* window = Open(QString::fromStdString(guid));
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        }
        return window;
    }

    // The times of the note that the service last took, when it is this note.
    std::string Saved(const std::string& guid) const
    {
        const std::optional<evernote::edam::Note> sent = FService.LastUpdatedNote();
        if (!sent || sent->guid != guid)
            return "nothing saved";
        return LocalText(sent->created) + " / " + LocalText(sent->updated);
    }

    THeldKeyFilter FHeldKeys;
    TAltKeyTypingFilter FAltKeys;
};

struct TypingCase
{
    const char* Locale;
    // Tab presses from the created date, where the window opens with the first section selected.
    int Tabs;
    const char* Typed;
    // The picker that has the focus after the typing, and its text then.
    const char* Focused;
    const char* Shown;
    // What Enter saves ("created / updated"), and the box that it shows instead.
    std::string Saved;
    const char* Box;
};

std::string Times(const char* created, const char* updated)
{
    return std::string(created) + " / " + updated;
}

const TypingCase TypingCases[] = {
    // A time typed with its separators: each separator after a section that can take no more digits belongs to
    // the move that section made.
    {"C", 1, "14:32:00", "CreateTimePicker", "14:32:00", Times("2023-11-15 14:32:00", Updated), ""},
    {"de_DE", 3, "7:05", "UpdateTimePicker", "07:05:20", Times(Created, "2023-11-15 07:05:20"), ""},
    // A section that Enter ends takes what it has; a separator at the last section keeps the focus there.
    {"ja_JP", 1, "9.5", "CreateTimePicker", "09:5:20", Times("2023-11-15 09:05:20", Updated), ""},
    {"de_DE", 1, "23:59:59:", "CreateTimePicker", "23:59:59", Times("2023-11-15 23:59:59", Updated), ""},
    // Dates in the order and with the separators of each locale, and with the usual separators of another.
    {"C", 0, "27 Mar 2024", "CreateDatePicker", "27 Mar 2024", Times("2024-03-27 07:13:20", Updated), ""},
    {"C", 0, "31 dec", "CreateDatePicker", "31 Dec 2023", Times("2023-12-31 07:13:20", Updated), ""},
    {"C", 0, "5 jan", "CreateDatePicker", "5 Jan 2023", Times("2023-01-05 07:13:20", Updated), ""},
    {"C", 0, "31 dec 0", "CreateDatePicker", "31 Dec 0", Times("2000-12-31 07:13:20", Updated), ""},
    {"en_US", 0, "3/8", "CreateDatePicker", "3/8/23", Times("2023-03-08 07:13:20", Updated), ""},
    {"en_US", 0, "3/8/24", "CreateDatePicker", "3/8/24", Times("2024-03-08 07:13:20", Updated), ""},
    {"en_US", 0, "12/31/2024", "CreateDatePicker", "12/31/24", Times("2024-12-31 07:13:20", Updated), ""},
    {"en_US", 0, "2/29/24", "CreateDatePicker", "2/29/24", Times("2024-02-29 07:13:20", Updated), ""},
    {"ja_JP", 0, "2027/3/8", "CreateDatePicker", "2027/03/08", Times("2027-03-08 07:13:20", Updated), ""},
    {"de_DE", 0, "31.03.24", "CreateDatePicker", "31.03.24", Times("2024-03-31 07:13:20", Updated), ""},
    {"de_DE", 2, "1-2-", "UpdateDatePicker", "01.02.23", Times(Created, "2023-02-01 08:13:20"), ""},
    // Two digits fill a section of two, whatever they are.
    {"de_DE", 0, "0103", "CreateDatePicker", "01.03.23", Times("2023-03-01 07:13:20", Updated), ""},
    // Backspace takes back what is being typed into the section, and nothing else: a picker has no empty section.
    {"C", 1, "14:3\b5", "CreateTimePicker", "14:5:20", Times("2023-11-15 14:05:20", Updated), ""},
    {"en_US", 3, "\b\b", "UpdateTimePicker", "08:13:20", Times(Created, Updated), ""},
    // A year of four digits typed as two is taken in the century shown.
    {"ja_JP", 0, "27", "CreateDatePicker", "27/11/15", Times("2027-11-15 07:13:20", Updated), ""},
    // Dates that do not exist, or lie before the first the pickers hold, are not saved: the box names the
    // picker, the typing stays, and the focus is on it.
    {"de_DE", 0, "31.11.", "CreateDatePicker", "31.11.23", "nothing saved",
     "Create date time: \"31.11.23\" is not a valid date."},
    {"de_DE", 2, "30.2", "UpdateDatePicker", "30.02.23", "nothing saved",
     "Update date time: \"30.02.23\" is not a valid date."},
    {"C", 0, "30 feb", "CreateDatePicker", "30 Feb 2023", "nothing saved",
     "Create date time: \"30 Feb 2023\" is not a valid date."},
    {"ja_JP", 0, "0027", "CreateDatePicker", "0027/11/15", "nothing saved",
     "Create date time: \"0027/11/15\" is not a valid date."},
};
} // namespace

TEST_F(PickerTypingTest, WhatIsTypedIsWhatIsSaved)
{
    int number = 0;
    for (const TypingCase& c : TypingCases) {
        SCOPED_TRACE(std::string(c.Locale) + " \"" + c.Typed + "\"");
        const std::string guid = "typed-" + std::to_string(++number);
        const QPointer<TSetTimestampForm> window = OpenIn(c.Locale, guid);
        ASSERT_TRUE(window);
        FMessages.clear();
        for (int tab = 0; tab < c.Tabs; ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Type(c.Typed);
        auto* picker = qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->objectName().toStdString(), c.Focused);
        EXPECT_EQ(picker->text().toStdString(), c.Shown);

        QTest::keyClick(picker, Qt::Key_Return);
        ProcessDeletes();
        EXPECT_EQ(Saved(guid), c.Saved);
        EXPECT_EQ(MessageTexts().join(QLatin1Char('|')).toStdString(), c.Box);
        if (*c.Box) {
            ASSERT_TRUE(window) << "the window closed";
            EXPECT_EQ(QApplication::focusWidget(), picker);
            EXPECT_EQ(picker->text().toStdString(), c.Shown);
            delete window.data();
        } else {
            EXPECT_FALSE(window) << "the window stayed open";
        }
    }
}

namespace
{
// How Save is pressed: by the keyboard from the picker, by a click, or by its accelerator.
enum class TSaveBy
{
    Enter,
    Click,
    Accelerator,
    TabThenEnter,
};
} // namespace

// Unfinished typing is kept wherever the focus goes, and every way of pressing Save refuses it, until the user
// mends it: the arrow keys reach its sections.
TEST_F(PickerTypingTest, UnfinishedTypingIsNeverSavedAndStaysToBeMended)
{
    const TSaveBy ways[] = {TSaveBy::Enter, TSaveBy::Click, TSaveBy::Accelerator, TSaveBy::TabThenEnter};
    const QString box = QStringLiteral("Create date time: \"0027/11/15\" is not a valid date.");
    int number = 0;
    for (const TSaveBy way : ways) {
        SCOPED_TRACE(static_cast<int>(way));
        const std::string guid = "unfinished-" + std::to_string(++number);
        const QPointer<TSetTimestampForm> window = OpenIn("ja_JP", guid);
        ASSERT_TRUE(window);
        const TFormControls ui(window);
        FMessages.clear();
        Type("0027");
        switch (way) {
        case TSaveBy::Enter:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case TSaveBy::Click:
            QTest::mouseClick(ui.SaveButton, Qt::LeftButton);
            break;
        case TSaveBy::Accelerator:
            // The accelerator's click comes a moment later.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
            EXPECT_TRUE(WaitUntil([&] { return !FMessages.empty(); }));
            break;
        case TSaveBy::TabThenEnter:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(ui.CreateDatePicker->text().toStdString(), "0027/11/15") << "the typing went with the focus";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        }
        ProcessDeletes();
        ASSERT_TRUE(window) << "the window closed";
        EXPECT_EQ(Saved(guid), "nothing saved");
        EXPECT_EQ(MessageTexts(), QStringList{box});
        EXPECT_EQ(QApplication::focusWidget(), ui.CreateDatePicker);
        EXPECT_EQ(ui.CreateDatePicker->text().toStdString(), "0027/11/15");

        // In the month, where the typing went on, a month begun; back to the year, typed anew: both are saved.
        Type("1");
        QTest::keyClick(ui.CreateDatePicker, Qt::Key_Left);
        Type("2025");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ProcessDeletes();
        EXPECT_FALSE(window) << "the window stayed open";
        EXPECT_EQ(Saved(guid), Times("2025-01-15 07:13:20", Updated));
    }
}

// The box of a failed Save belongs to the note's window (for the window manager, it stands for that window), so
// the desktop gives that window the keyboard back when the box closes, with the pickers as the user left them.
TEST_F(PickerTypingTest, AFailedSavesBoxGoesBackToTheNotesWindow)
{
    TGuidInputForm main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const QPointer<TSetTimestampForm> window = OpenIn("C", "failing");
    ASSERT_TRUE(window);
    Type("16");
    SetMessageDlgHook({});
    FService.SetFailure(FakeFailure::Http500);
    QPointer<QWindow> boxOwner;
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(shown);
        boxOwner = shown->windowHandle()->transientParent();
        QTest::keyClick(shown, Qt::Key_Return);
        answered = true;
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(answered);
    ProcessDeletes();
    ASSERT_TRUE(window) << "the window closed";
    EXPECT_EQ(boxOwner, window->windowHandle());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(TFormControls(window).CreateDatePicker->text().toStdString(), "16 Nov 2023");
}

namespace
{
// Clicks into the picker's text just before the character at index, as the pointer does.
void ClickAt(QAbstractSpinBox* picker, int index)
{
    auto* edit = picker->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    const int y = edit->height() / 2;
    for (int x = 0; x < edit->width(); ++x) {
        if (edit->cursorPositionAt(QPoint(x, y)) == index) {
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, y));
            return;
        }
    }
    FAIL() << "no point of the text stands before character " << index;
}
} // namespace

// A click into unfinished typing chooses the section to type into; the rest of the typing stays as it was.
TEST_F(PickerTypingTest, AClickIntoUnfinishedTypingChoosesTheSectionAndKeepsTheRest)
{
    const QPointer<TSetTimestampForm> window = OpenIn("de_DE", "clicked");
    ASSERT_TRUE(window);
    QAbstractSpinBox* picker = TFormControls(window).CreateDatePicker;
    // A click into what the picker holds chooses the section too.
    ClickAt(picker, 7);
    Type("24");
    ASSERT_EQ(picker->text().toStdString(), "15.11.24");
    ClickAt(picker, 0);
    Type("31.11.");
    ASSERT_EQ(picker->text().toStdString(), "31.11.24");
    ClickAt(picker, 4);
    EXPECT_EQ(picker->text().toStdString(), "31.11.24");
    Type("12");
    EXPECT_EQ(picker->text().toStdString(), "31.12.24");
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(Saved("clicked"), Times("2024-12-31 07:13:20", Updated));
}

// Stepping acts on the value the picker holds: over unfinished typing it drops the typing, and steps the section
// the typing was in.
TEST_F(PickerTypingTest, StepsOverUnfinishedTypingActOnTheValueHeld)
{
    const QPointer<TSetTimestampForm> window = OpenIn("de_DE", "stepped");
    ASSERT_TRUE(window);
    QAbstractSpinBox* picker = TFormControls(window).CreateDatePicker;
    Type("31.11.");
    ASSERT_EQ(picker->text().toStdString(), "31.11.23");
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(picker->text().toStdString(), "15.11.24");
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(Saved("stepped"), Times("2024-11-15 07:13:20", Updated));
}

// Text pasted into a picker is typed into it, from the section the cursor is in.
TEST_F(PickerTypingTest, PastedTextIsTypedSectionBySection)
{
    const QPointer<TSetTimestampForm> window = OpenIn("de_DE", "pasted");
    ASSERT_TRUE(window);
    QGuiApplication::clipboard()->setText(QStringLiteral("31.03.2024"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral("23:59"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Saved("pasted"), Times("2024-03-31 23:59:20", Updated));
    QGuiApplication::clipboard()->clear();
}
