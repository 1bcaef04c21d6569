#include "GuidInputFormUnit.h"
#include "KeyboardAccess.h"
#include "QtMessageCheck.h"
#include "TimestampWindowTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <map>
#include <optional>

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

// Where a point of the picker's text stands just before the character at index, as the pointer would click it.
std::optional<QPoint> PointBefore(QLineEdit* edit, int index)
{
    const int y = edit->height() / 2;
    for (int x = 0; x < edit->width(); ++x) {
        if (edit->cursorPositionAt(QPoint(x, y)) == index)
            return QPoint(x, y);
    }
    return std::nullopt;
}

// The text of a menu entry as it reads, without its key letter and the key shown beside it.
QString EntryText(const QAction* action)
{
    return action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

// Opens the context menu of the focused picker by a right click onto its first character, and chooses the entry
// of that text by the keyboard; an entry that is disabled cannot be chosen, and Escape closes the menu then.
// What the menu listed is added to listed: its entries, each with "(off)" when disabled, and "-" for a separator,
// between bars.
void ChooseFromMenu(const QString& entry, QStringList& listed)
{
    QWidget* picker = QApplication::focusWidget();
    auto* edit = picker->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    const std::optional<QPoint> at = PointBefore(edit, 0);
    ASSERT_TRUE(at);
    QTest::mousePress(edit, Qt::RightButton, {}, *at);
    QTest::mouseRelease(edit, Qt::RightButton, {}, *at);
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->pos(), edit->mapToGlobal(*at)) << "the menu is not where the click was";
        QAction* chosen = nullptr;
        QStringList entries;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                entries.append(QStringLiteral("-"));
                continue;
            }
            entries.append(EntryText(action) + (action->isEnabled() ? QString() : QStringLiteral("(off)")));
            if (EntryText(action) == entry)
                chosen = action;
        }
        listed.append(entries.join(QLatin1Char('|')));
        if (chosen && chosen->isEnabled()) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
        answered = true;
    });
    // The test platform has no keyboard for the menu to grab.
    const TExpectQtWarning noGrab(QStringLiteral("does not support grabbing the keyboard"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, *at, edit->mapToGlobal(*at));
    QApplication::sendEvent(edit, &event);
    EXPECT_TRUE(answered) << "no menu came";
    // The test platform leaves no window active when the menu closes; a window manager activates the window
    // again, and the focus is back on the picker.
    picker->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(picker->window()));
    EXPECT_EQ(QApplication::focusWidget(), picker);
}

void TurnWheel(int degrees)
{
    QWidget* picker = QApplication::focusWidget();
    const QPointF at = QRectF(picker->rect()).center();
    QWheelEvent wheel(at, picker->mapToGlobal(at), QPoint(), QPoint(0, degrees * 8), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(picker, &wheel);
}

// Presses keys as a keyboard does, each into whatever control has the focus when it comes. Characters are typed;
// a name in braces is a key or a gesture: {Tab}, {Enter}, {BS} (Backspace), {Del}, {Up}, {Down}, {Left},
// {Right}, {CtrlX}, {WheelUp}, {Paste:text} (text put on the clipboard, then Ctrl+V), {Menu:entry} (an entry of the
// focused picker's context menu, see ChooseFromMenu), {Click:name} (a click on the window's control of that name).
class TKeys
{
public:
    explicit TKeys(QWidget* window) : FWindow(window) {}

    void Press(const std::string& keys)
    {
        for (std::size_t at = 0; at < keys.size();) {
            if (keys[at] != '{') {
                const std::size_t length = CharacterLength(static_cast<unsigned char>(keys[at]));
                const QString text = QString::fromUtf8(keys.substr(at, length));
                QTest::sendKeyEvent(QTest::KeyAction::Click, QApplication::focusWidget(), KeyOf(text.front()), text,
                                    Qt::NoModifier);
                at += length;
                continue;
            }
            const std::size_t end = keys.find('}', at);
            ASSERT_NE(end, std::string::npos) << keys;
            Gesture(QString::fromUtf8(keys.substr(at + 1, end - at - 1)));
            at = end + 1;
        }
    }

    // Every entry each context menu opened listed.
    QStringList Listed;

private:
    static std::size_t CharacterLength(unsigned char lead)
    {
        return lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    }

    static Qt::Key KeyOf(QChar c)
    {
        if (c.isDigit() && c.unicode() < 0x80)
            return static_cast<Qt::Key>(Qt::Key_0 + c.digitValue());
        if (c.unicode() < 0x80 && c.isLetter())
            return static_cast<Qt::Key>(c.toUpper().unicode());
        return c.unicode() < 0x80 ? static_cast<Qt::Key>(c.unicode()) : Qt::Key_unknown;
    }

    void Gesture(const QString& name)
    {
        const QString argument = name.section(QLatin1Char(':'), 1);
        QWidget* focused = QApplication::focusWidget();
        const std::map<QString, std::function<void()>> gestures = {
            {QStringLiteral("Tab"), [&] { QTest::keyClick(focused, Qt::Key_Tab); }},
            {QStringLiteral("Enter"), [&] { QTest::keyClick(focused, Qt::Key_Return); }},
            {QStringLiteral("BS"), [&] { QTest::keyClick(focused, Qt::Key_Backspace); }},
            {QStringLiteral("Del"), [&] { QTest::keyClick(focused, Qt::Key_Delete); }},
            {QStringLiteral("Up"), [&] { QTest::keyClick(focused, Qt::Key_Up); }},
            {QStringLiteral("Down"), [&] { QTest::keyClick(focused, Qt::Key_Down); }},
            {QStringLiteral("Left"), [&] { QTest::keyClick(focused, Qt::Key_Left); }},
            {QStringLiteral("Right"), [&] { QTest::keyClick(focused, Qt::Key_Right); }},
            {QStringLiteral("CtrlX"), [&] { QTest::keyClick(focused, Qt::Key_X, Qt::ControlModifier); }},
            {QStringLiteral("WheelUp"), [&] { TurnWheel(15); }},
            {QStringLiteral("Paste"),
             [&] {
                 QGuiApplication::clipboard()->setText(argument);
                 QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
             }},
            {QStringLiteral("Menu"), [&] { ChooseFromMenu(argument, Listed); }},
            {QStringLiteral("Click"),
             [&] {
                 auto* control = FWindow->findChild<QWidget*>(argument);
                 ASSERT_NE(control, nullptr) << argument.toStdString();
                 QTest::mouseClick(control, Qt::LeftButton);
             }},
        };
        const auto gesture = gestures.find(name.section(QLatin1Char(':'), 0, 0));
        ASSERT_NE(gesture, gestures.end()) << name.toStdString();
        gesture->second();
    }

    QWidget* FWindow;
};

// Types the text as a keyboard does, into whatever control has the focus when each key comes.
void Type(const char* keys)
{
    TKeys(QApplication::activeWindow()).Press(keys);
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
    // The keys, as TKeys::Press takes them; Enter follows them.
    const char* Typed;
    // The control that has the focus after the keys, and the text it shows when it is a picker.
    const char* Focused;
    const char* Shown;
    // What the service took last ("created / updated"), and the boxes shown on the way, each centred on the
    // picker that has the focus after it.
    std::string Saved;
    const char* Box;
};

std::string Times(const char* created, const char* updated)
{
    return std::string(created) + " / " + updated;
}

const std::string Unchanged = Times(Created, Updated);

const TypingCase TypingCases[] = {
    // A time typed with its separators: each separator after a section that can take no more digits belongs to
    // the move that section made.
    {"C", 1, "14:32:00", "CreateTimePicker", "14:32:00", Times("2023-11-15 14:32:00", Updated), ""},
    {"de_DE", 3, "7:05", "UpdateTimePicker", "07:05:20", Times(Created, "2023-11-15 07:05:20"), ""},
    // A section that Enter ends takes what it has; a separator at the last section keeps the focus there.
    {"ja_JP", 1, "9.5", "CreateTimePicker", "09:5:20", Times("2023-11-15 09:05:20", Updated), ""},
    {"de_DE", 1, "23:59:59:", "CreateTimePicker", "23:59:59", Times("2023-11-15 23:59:59", Updated), ""},
    // A separator where nothing is typed yet moves on all the same, and the section left keeps its value.
    {"C", 1, ":30", "CreateTimePicker", "07:30:20", Times("2023-11-15 07:30:20", Updated), ""},
    {"de_DE", 0, "31.11.{Left}.24", "CreateDatePicker", "31.11.24", "nothing saved",
     "Create date time: \"31.11.24\" is not a valid date."},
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
    // The fixed text between two sections, typed whole, moves once, also where it is more than one character.
    {"ko_KR", 0, "24. 3. 8.", "CreateDatePicker", "24. 3. 8.", Times("2024-03-08 07:13:20", Updated), ""},
    {"ko_KR", 0, "2024. 3. 8.", "CreateDatePicker", "24. 3. 8.", Times("2024-03-08 07:13:20", Updated), ""},
    {"hu_HU", 0, "2024. 03. 08.", "CreateDatePicker", "2024. 03. 08.", Times("2024-03-08 07:13:20", Updated), ""},
    {"de_DE", 0, "1.. 3", "CreateDatePicker", "01.03.23", Times("2023-03-01 07:13:20", Updated), ""},
    // Two digits fill a section of two, whatever they are.
    {"de_DE", 0, "0103", "CreateDatePicker", "01.03.23", Times("2023-03-01 07:13:20", Updated), ""},
    // Backspace takes back what is being typed into the section, a digit at a time, and nothing else: a picker
    // has no empty section. Nor do Ctrl+X and Delete empty one.
    {"C", 1, "14:3{BS}5", "CreateTimePicker", "14:5:20", Times("2023-11-15 14:05:20", Updated), ""},
    {"ja_JP", 0, "198{BS}99", "CreateDatePicker", "1999/11/15", Times("1999-11-15 07:13:20", Updated), ""},
    {"en_US", 3, "{BS}{BS}", "UpdateTimePicker", "08:13:20", Unchanged, ""},
    {"de_DE", 0, "{CtrlX}{Del}", "CreateDatePicker", "15.11.23", Unchanged, ""},
    {"C", 1, "{Del}{CtrlX}", "CreateTimePicker", "07:13:20", Unchanged, ""},
    // Tab takes what is being typed into the section it leaves.
    {"C", 1, "1{Tab}", "UpdateDatePicker", "15 Nov 2023", Times("2023-11-15 01:13:20", Updated), ""},
    // A year typed with one or two digits is taken in the century shown, with four as written, also where the
    // picker shows two.
    {"ja_JP", 0, "27", "CreateDatePicker", "27/11/15", Times("2027-11-15 07:13:20", Updated), ""},
    {"en_US", 0, "3/8/1999", "CreateDatePicker", "3/8/99", Times("1999-03-08 07:13:20", Updated), ""},
    {"de_DE", 0, "4.7.2071", "CreateDatePicker", "04.07.71", Times("2071-07-04 07:13:20", Updated), ""},
    // The first and the last date the pickers hold.
    {"ja_JP", 0, "0100/1/1", "CreateDatePicker", "0100/01/1", Times("0100-01-01 07:13:20", Updated), ""},
    {"ja_JP", 0, "9999/12/31", "CreateDatePicker", "9999/12/31", Times("9999-12-31 07:13:20", Updated), ""},
    // A month typed by name is taken once its letters name it and no other month.
    {"C", 0, "15 Jul", "CreateDatePicker", "15 Jul 2023", Times("2023-07-15 07:13:20", Updated), ""},
    {"C", 0, "15 ja", "CreateDatePicker", "15 ja 2023", Times("2023-01-15 07:13:20", Updated), ""},
    // A step starts from what is shown when that is a whole value, and from the value held when it is not.
    {"C", 1, "1{Up}", "CreateTimePicker", "02:13:20", Times("2023-11-15 02:13:20", Updated), ""},
    {"C", 1, "1{WheelUp}", "CreateTimePicker", "02:13:20", Times("2023-11-15 02:13:20", Updated), ""},
    {"de_DE", 0, "31.11.23{Up}", "CreateDatePicker", "15.11.24", Times("2024-11-15 07:13:20", Updated), ""},
    // The context menu follows the keys: its steps act on the section shown selected (the right click that
    // opens it, on the day, chooses no section), and its Cut and Delete change nothing.
    {"de_DE", 0, "31.11.23{Menu:Step up}", "CreateDatePicker", "15.11.24", Times("2024-11-15 07:13:20", Updated), ""},
    {"de_DE", 0, "31.11.23{Menu:Step down}", "CreateDatePicker", "15.11.22", Times("2022-11-15 07:13:20", Updated), ""},
    // The step is offered for the section shown selected, where the picker's own section, the day of the 30th of
    // November, could not be stepped up.
    {"de_DE", 0, "{Paste:2023-11-30}31.11.23{Menu:Step up}", "CreateDatePicker", "30.11.24",
     Times("2024-11-30 07:13:20", Updated), ""},
    {"C", 1, "1{Menu:Step up}", "CreateTimePicker", "02:13:20", Times("2023-11-15 02:13:20", Updated), ""},
    {"de_DE", 0, "15{Menu:Step up}", "CreateDatePicker", "15.12.23", Times("2023-12-15 07:13:20", Updated), ""},
    {"de_DE", 0, "31.11.23{Menu:Delete}{Menu:Cut}{Menu:Undo}", "CreateDatePicker", "31.11.23", "nothing saved",
     "Create date time: \"31.11.23\" is not a valid date."},
    {"de_DE", 0, "{Menu:Delete}{Menu:Cut}", "CreateDatePicker", "15.11.23", Unchanged, ""},
    // Paste, by its key or its menu entry, takes one whole value, in the picker's own format or as
    // yyyy-MM-dd, and nothing else.
    {"de_DE", 0, "{Paste:evernote:///view/123456/s1/0c1a2b3c-4d5e-6f70-8192-a3b4c5d6e7f8/}", "CreateDatePicker",
     "15.11.23", Unchanged, ""},
    {"de_DE", 0, "{Paste:2024-03-08}", "CreateDatePicker", "08.03.24", Times("2024-03-08 07:13:20", Updated), ""},
    {"de_DE", 0, "{Paste:1}", "CreateDatePicker", "15.11.23", Unchanged, ""},
    // After a paste, a separator moves on as it does where nothing is typed.
    {"de_DE", 0, "{Paste:2024-03-08}.12", "CreateDatePicker", "08.12.24", Times("2024-12-08 07:13:20", Updated), ""},
    {"de_DE", 0, "{Paste:31.03.2024}", "CreateDatePicker", "31.03.24", Times("2024-03-31 07:13:20", Updated), ""},
    {"de_DE", 0, "{Paste: 31.03.24\n}", "CreateDatePicker", "31.03.24", Times("2024-03-31 07:13:20", Updated), ""},
    {"de_DE", 0, "{Paste:31.11.23}{Paste:2024-02-30}{Paste:31.03.}{Paste:31.03.245}", "CreateDatePicker", "15.11.23",
     Unchanged, ""},
    {"C", 0, "{Paste:27 march 2024}", "CreateDatePicker", "27 Mar 2024", Times("2024-03-27 07:13:20", Updated), ""},
    {"de_DE", 1, "{Paste:23:59}{Paste:23:59:58:}", "CreateTimePicker", "07:13:20", Unchanged, ""},
    {"de_DE", 1, "{Paste:23:59:58}", "CreateTimePicker", "23:59:58", Times("2023-11-15 23:59:58", Updated), ""},
    {"de_DE", 0, "31.11.{Paste:2024-03-08}", "CreateDatePicker", "08.03.24", Times("2024-03-08 07:13:20", Updated), ""},
    {"de_DE", 0, "31.11.{Paste:link}", "CreateDatePicker", "31.11.23", "nothing saved",
     "Create date time: \"31.11.23\" is not a valid date."},
    {"de_DE", 0, "{Paste:2024-03-08}{Up}{Menu:Paste}", "CreateDatePicker", "08.03.24",
     Times("2024-03-08 07:13:20", Updated), ""},
    // Dates that do not exist, lie before the first the pickers hold, or are not typed whole, are not saved: the
    // box names the picker, the typing stays, and the focus is on it.
    {"de_DE", 0, "31.11.", "CreateDatePicker", "31.11.23", "nothing saved",
     "Create date time: \"31.11.23\" is not a valid date."},
    {"de_DE", 2, "30.2", "UpdateDatePicker", "30.02.23", "nothing saved",
     "Update date time: \"30.02.23\" is not a valid date."},
    {"C", 0, "30 feb", "CreateDatePicker", "30 Feb 2023", "nothing saved",
     "Create date time: \"30 Feb 2023\" is not a valid date."},
    {"ja_JP", 0, "0027", "CreateDatePicker", "0027/11/15", "nothing saved",
     "Create date time: \"0027/11/15\" is not a valid date."},
    {"ja_JP", 0, "202", "CreateDatePicker", "202/11/15", "nothing saved",
     "Create date time: \"202/11/15\" is not a valid date."},
    {"en_US", 0, "3/8/199", "CreateDatePicker", "3/8/199", "nothing saved",
     "Create date time: \"3/8/199\" is not a valid date."},
    // Letters that begin the names of more than one month name none of them.
    {"C", 0, "15 Ju", "CreateDatePicker", "15 Ju 2023", "nothing saved",
     "Create date time: \"15 Ju 2023\" is not a valid date."},
    {"C", 0, "15 ju 2024", "CreateDatePicker", "15 ju 2024", "nothing saved",
     "Create date time: \"15 ju 2024\" is not a valid date."},
    // A local time that does not exist (Berlin skips 02:00 to 03:00 on 31 March 2024) is refused as well.
    {"de_DE", 0, "31.03.24{Tab}02:30:00", "CreateTimePicker", "02:30:00", "nothing saved",
     "Create date time: \"31.03.24 02:30:00\" does not exist in the local time zone."},
    // A refused value is typed again from its beginning, and a year of two digits is then taken in the century
    // shown before the refusal.
    {"en_US", 0, "2/30/23{Enter}2/28/23", "CreateDatePicker", "2/28/23", Times("2023-02-28 07:13:20", Updated),
     "Create date time: \"2/30/23\" is not a valid date."},
    {"ja_JP", 0, "0027{Enter}27", "CreateDatePicker", "27/11/15", Times("2027-11-15 07:13:20", Updated),
     "Create date time: \"0027/11/15\" is not a valid date."},
    {"de_DE", 0, "31.11.23{Tab}{Tab}{Enter}30.11.23", "CreateDatePicker", "30.11.23",
     Times("2023-11-30 07:13:20", Updated), "Create date time: \"31.11.23\" is not a valid date."},
    {"C", 0, "15 Ju{Enter}15 Jun", "CreateDatePicker", "15 Jun 2023", Times("2023-06-15 07:13:20", Updated),
     "Create date time: \"15 Ju 2023\" is not a valid date."},
    // The updated pickers are not saved while "Created = Updated" is checked: what they show refuses nothing.
    {"de_DE", 2, "30.2{Click:UpdatedNullCheckBox}", "UpdatedNullCheckBox", "", Times(Created, Created), ""},
};

QString ShownBy(const QWidget* control)
{
    const auto* picker = qobject_cast<const QAbstractSpinBox*>(control);
    return picker ? picker->text() : QString();
}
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
        TKeys keys(window);
        for (int tab = 0; tab < c.Tabs; ++tab)
            keys.Press("{Tab}");
        keys.Press(c.Typed);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName().toStdString(), c.Focused);
        EXPECT_EQ(ShownBy(focused).toStdString(), c.Shown);

        keys.Press("{Enter}");
        ProcessDeletes();
        EXPECT_EQ(Saved(guid), c.Saved);
        EXPECT_EQ(MessageTexts().join(QLatin1Char('|')).toStdString(), c.Box);
        if (window) {
            for (const TMessageDlgRequest& box : FMessages) {
                const QWidget* on = QApplication::focusWidget();
                const QPoint centre = on->mapToGlobal(on->rect().center());
                EXPECT_LE((box.Placement.center() - centre).manhattanLength(), 2)
                    << "not centred on " << on->objectName().toStdString();
            }
        }
        if (*c.Box && c.Saved == "nothing saved") {
            ASSERT_TRUE(window) << "the window closed";
            EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.Focused);
            EXPECT_EQ(ShownBy(QApplication::focusWidget()).toStdString(), c.Shown);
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
        EXPECT_EQ(ui.CreateDatePicker->findChild<QLineEdit*>()->selectedText().toStdString(), "0027")
            << "the first section is not shown selected, to be typed anew";

        // The arrow keys reach the sections: a month begun, then back to the year, typed anew; both are saved.
        Type("{Right}1{Left}2025");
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

namespace
{
// How many pixels of the picker, as it is drawn now, have the colour that marks selected text.
int HighlightedPixels(QAbstractSpinBox* picker)
{
    const QImage image = picker->grab().toImage();
    const QRgb highlight = picker->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == highlight ? 1 : 0;
    }
    return count;
}
} // namespace

// Only the control with the focus looks focused: a picker left with unfinished typing, by Tab or by a click, shows
// its typing with nothing selected; back in it, the first section is selected, ready to be typed anew.
TEST_F(PickerTypingTest, APickerLeftWithUnfinishedTypingShowsNoSelection)
{
    const char* const leaves[] = {"{Tab}", "{Click:CreateTimePicker}"};
    int number = 0;
    for (const char* leave : leaves) {
        SCOPED_TRACE(leave);
        const std::string guid = "left-" + std::to_string(++number);
        const QPointer<TSetTimestampForm> window = OpenIn("de_DE", guid);
        ASSERT_TRUE(window);
        QAbstractSpinBox* picker = TFormControls(window).CreateDatePicker;
        auto* edit = picker->findChild<QLineEdit*>();
        Type("31.11.");
        ASSERT_EQ(edit->selectedText().toStdString(), "23");
        EXPECT_GT(HighlightedPixels(picker), 0) << "a selection is not seen";

        Type(leave);
        EXPECT_NE(QApplication::focusWidget(), picker);
        EXPECT_EQ(picker->text().toStdString(), "31.11.23");
        EXPECT_FALSE(edit->hasSelectedText());
        EXPECT_EQ(HighlightedPixels(picker), 0);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), picker);
        EXPECT_EQ(edit->selectedText().toStdString(), "31");
        Type("30.11.23{Enter}");
        ProcessDeletes();
        EXPECT_EQ(Saved(guid), Times("2023-11-30 07:13:20", Updated));
    }
}

// The context menu offers what the keys do: the entries that would edit the text into no value are there, disabled,
// and Paste only while the clipboard holds a whole value.
TEST_F(PickerTypingTest, TheContextMenuOffersWhatTheKeysDo)
{
    const QPointer<TSetTimestampForm> window = OpenIn("de_DE", "menu");
    ASSERT_TRUE(window);
    TKeys keys(window);
    // Over unfinished typing, with a link on the clipboard; with a date there; on the 30th of November, whose
    // day cannot be stepped up.
    keys.Press("{Paste:link}31.11.{Menu:}{Paste:2024-03-08}{Menu:}{Paste:2023-11-30}{Menu:}");
    const QString entries = QStringLiteral("Undo(off)|Redo(off)|-|Cut(off)|Copy|%1|Delete(off)|-|Select All|-|%2|"
                                           "Step down");
    const QStringList expected = {
        entries.arg(QStringLiteral("Paste(off)"), QStringLiteral("Step up")),
        entries.arg(QStringLiteral("Paste"), QStringLiteral("Step up")),
        entries.arg(QStringLiteral("Paste"), QStringLiteral("Step up(off)")),
    };
    EXPECT_EQ(keys.Listed.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
}
