// Typing into the note window's pickers in every locale Qt knows: the text a picker shows for a value, typed key by
// key into a picker that holds another value, must give that value.
#include "DateTimePickers.h"
#include "PickerFormat.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMap>
#include <QMessageLogContext>
#include <QTest>
#include <QTimeEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The widest date range, as the note window sets it on its date pickers.
const QDate FirstDate(100, 1, 1);
const QDate LastDate(9999, 12, 31);
const QString TimeFormat = QStringLiteral("HH:mm:ss");

// A date typed as the picker shows it, into a picker that holds another date. The value held lies in the
// target's century, which a year of two digits is taken in; when the year is typed in four digits, it lies in
// another century, since then the digits alone name it.
struct TDateCase
{
    const char* What;
    QDate Target;
    QDate Held;
    QDate HeldForFourDigits;
};

const TDateCase DateCases[] = {
    {"the 31st", QDate(2024, 12, 31), QDate(2023, 11, 15), QDate(1987, 11, 15)},
    // In a day-first order the 31st is typed while November, of 30 days, is still shown.
    {"a day beyond the month shown", QDate(2024, 3, 31), QDate(2023, 11, 15), QDate(1987, 11, 15)},
    {"February 29th", QDate(2024, 2, 29), QDate(2023, 11, 15), QDate(1987, 11, 15)},
    {"a year before 2000", QDate(1999, 3, 8), QDate(1987, 11, 15), QDate(2023, 11, 15)},
    {"a year after 2069", QDate(2071, 7, 4), QDate(2023, 11, 15), QDate(1987, 11, 15)},
};

struct TTimeCase
{
    const char* What;
    QTime Target;
};

// Every field differs from each target's.
const QTime HeldTime(13, 47, 26);

const TTimeCase TimeCases[] = {
    {"midnight", QTime(0, 0, 0)},
    {"single digits with leading zeros", QTime(9, 5, 7)},
    {"the last second of a day", QTime(23, 59, 59)},
};

// The locale a user's desktop gives the application, set for as long as the windows made in it live: a date
// picker reads its format from the default locale again whenever it takes the focus.
class TDefaultLocale
{
public:
    explicit TDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~TDefaultLocale() { QLocale::setDefault(FSaved); }
    TDefaultLocale(const TDefaultLocale&) = delete;
    TDefaultLocale& operator=(const TDefaultLocale&) = delete;

private:
    QLocale FSaved;
};

// Text as it reads in a test's output: characters that print as nothing (the marks of writing direction) and
// halves of a pair that stand alone are named by their code.
std::string Visible(const QString& text)
{
    QString shown;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        const bool paired = c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        if (paired) {
            shown += text.mid(at++, 2);
            continue;
        }
        if (c.isPrint())
            shown += c;
        else
            shown += QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
    return shown.toStdString();
}

std::string Quoted(const QString& text)
{
    return "\"" + Visible(text) + "\"";
}

// Types the text a key for each character (a character beyond the basic plane is one key), into whatever has
// the focus when the key comes, as a keyboard does. A character that Qt has no key code for comes as a key with
// its text alone, as a keyboard layout of its script sends it.
void Type(const QString& text)
{
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(at, length);
        at += length;
        if (key.size() == 1 && key[0].unicode() < 0x7f)
            QTest::keyClick(QApplication::focusWidget(), static_cast<char>(key[0].unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, key, Qt::NoModifier);
    }
}

// The format with each year of two letters widened to four, its fixed text quoted.
QString WithFourDigitYears(const TPickerFormat& format)
{
    const char letters[] = {'y', 'M', 'd', 'H', 'm', 's'};
    QString widened;
    for (qsizetype i = 0; i < format.Sections.size(); ++i) {
        const TPickerSection& section = format.Sections[i];
        QString literal = format.Literals[i];
        if (!literal.isEmpty())
            widened += QLatin1Char('\'') + literal.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        const int count = section.Unit == TPickerUnit::Year ? 4 : section.Letters;
        widened += QString(count, QLatin1Char(letters[static_cast<int>(section.Unit)]));
    }
    QString last = format.Literals.last();
    if (!last.isEmpty())
        widened += QLatin1Char('\'') + last.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return widened;
}

bool HasTwoDigitYear(const TPickerFormat& format)
{
    return std::any_of(format.Sections.cbegin(), format.Sections.cend(),
                       [](const TPickerSection& s) { return s.Unit == TPickerUnit::Year && s.Letters == 2; });
}

// A failed round trip: the case, the locales it failed in (the one typed into, then those that show the same),
// and what was typed, shown and held.
struct TFailure
{
    std::string What;
    QStringList Locales;
    QString Format;
    QString Typed;
    QString Shown;
    QString Reached;
    QString Wanted;
};

std::string Listed(const QStringList& names, qsizetype most)
{
    std::string text = names.mid(0, most).join(QLatin1Char(' ')).toStdString();
    if (names.size() > most)
        text += " and " + std::to_string(names.size() - most) + " more";
    return text;
}

std::string Described(const TFailure& failure)
{
    return failure.What + ", " + Listed(failure.Locales, 4) + ": typed " + Quoted(failure.Typed) + ", shown then " +
           Quoted(failure.Shown) + ", held " + failure.Reached.toStdString() + " for " + failure.Wanted.toStdString();
}

// Failures by the format they were typed in, each format with the locales it failed in and an example of each
// case that failed.
class TFailures
{
public:
    void Add(TFailure failure)
    {
        TClass& group = FClasses[Quoted(failure.Format)];
        for (const QString& name : failure.Locales) {
            if (!group.Locales.contains(name))
                group.Locales.append(name);
        }
        ++group.Count;
        ++FCount;
        const bool caseShown = std::any_of(group.Examples.cbegin(), group.Examples.cend(),
                                           [&](const TFailure& shown) { return shown.What == failure.What; });
        if (!caseShown)
            group.Examples.push_back(std::move(failure));
    }

    bool Empty() const { return FClasses.empty(); }

    std::string Report() const
    {
        std::string text = std::to_string(FCount) + " round trips failed, in " + std::to_string(FClasses.size()) +
                           " formats (of locales that show the same, one is typed into):\n";
        for (const auto& [format, group] : FClasses) {
            text += "- " + format + ": " + std::to_string(group.Count) + " failed, in " +
                    std::to_string(group.Locales.size()) + " locales (" + Listed(group.Locales, 8) + ")\n";
            for (const TFailure& example : group.Examples)
                text += "    " + Described(example) + "\n";
        }
        return text;
    }

private:
    struct TClass
    {
        int Count = 0;
        QStringList Locales;
        std::vector<TFailure> Examples;
    };
    std::map<std::string, TClass> FClasses;
    int FCount = 0;
};

// The locales Qt knows, grouped by what typing meets in them: a group's locales show the same texts for every
// case, so the first one stands for all.
std::vector<QList<QLocale>> LocalesBy(const std::function<QString(const QLocale&)>& key)
{
    const QList<QLocale> all =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    std::vector<QList<QLocale>> groups;
    QMap<QString, std::size_t> indexOf;
    for (const QLocale& locale : all) {
        const QString k = key(locale);
        const auto found = indexOf.constFind(k);
        if (found != indexOf.cend()) {
            groups[*found].append(locale);
            continue;
        }
        indexOf.insert(k, groups.size());
        groups.push_back({locale});
    }
    return groups;
}

// A locale's name, with its script where the language is written in another one by default (sr_BA is either).
QString NameOf(const QLocale& locale)
{
    if (QLocale(locale.language(), locale.territory()).script() == locale.script())
        return locale.name();
    return locale.name() + QLatin1Char('/') + QLocale::scriptToCode(locale.script());
}

QStringList Names(const QList<QLocale>& locales)
{
    QStringList names;
    for (const QLocale& locale : locales)
        names.append(NameOf(locale));
    return names;
}

// What a date picker meets in a locale: its format, the texts of every case, and the month names when the
// format shows a month by its name.
QString DateKey(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const TPickerFormat parsed = ParsePickerFormat(format);
    const QString wide = parsed.Typable ? WithFourDigitYears(parsed) : format;
    QString key = format;
    for (const TDateCase& c : DateCases) {
        for (const QDate& date : {c.Target, c.Held, c.HeldForFourDigits})
            key += QLatin1Char('|') + locale.toString(date, format) + QLatin1Char('|') + locale.toString(date, wide);
    }
    if (format.contains(QStringLiteral("MMM"))) {
        for (int month = 1; month <= 12; ++month) {
            for (const QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat})
                key += QLatin1Char('|') + locale.monthName(month, form) + QLatin1Char('|') +
                       locale.standaloneMonthName(month, form);
        }
    }
    return key;
}

QString TimeKey(const QLocale& locale)
{
    QString key = locale.toString(HeldTime, TimeFormat);
    for (const TTimeCase& c : TimeCases)
        key += QLatin1Char('|') + locale.toString(c.Target, TimeFormat);
    return key;
}

// A top-level window made in the default locale, as the note window is, active; the pickers typed into are made
// in it one at a time, each fresh, followed by a control the Tab that ends the typing goes to.
class TLocaleWindow
{
public:
    TLocaleWindow() : FNext(new QLineEdit(&FWindow))
    {
        FNext->move(0, 40);
        FWindow.show();
        FActive = QTest::qWaitForWindowActive(&FWindow);
    }

    bool Active() const { return FActive; }

    template <typename TPicker> std::unique_ptr<TPicker> Picker()
    {
        auto picker = std::make_unique<TPicker>(&FWindow);
        QWidget::setTabOrder(picker.get(), FNext);
        return picker;
    }

    // Puts the focus into the picker at its first section, as the window opens.
    static void Focus(QAbstractSpinBox* picker)
    {
        picker->show();
        picker->setFocus(Qt::TabFocusReason);
    }

private:
    QWidget FWindow;
    QLineEdit* FNext;
    bool FActive = false;
};

// The fonts of the machine the tests run on may lack the shaping tables of a script that some locales write
// their digits in; Qt says so once a font, which tells nothing of the typing. Every other message passes on to
// the tests' own check.
class TFontScriptMessagesDropped
{
public:
    TFontScriptMessagesDropped() { FPrevious = qInstallMessageHandler(Handle); }
    ~TFontScriptMessagesDropped() { qInstallMessageHandler(FPrevious); }
    TFontScriptMessagesDropped(const TFontScriptMessagesDropped&) = delete;
    TFontScriptMessagesDropped& operator=(const TFontScriptMessagesDropped&) = delete;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg && message.contains(QLatin1String("OpenType support missing for")))
            return;
        FPrevious(type, context, message);
    }

    static inline QtMessageHandler FPrevious = nullptr;
};

// Whether the picker has the focus at its first section, where typing is to begin; the reason when not.
QString NotAtFirstSection(QAbstractSpinBox* picker)
{
    if (QApplication::focusWidget() != picker)
        return QStringLiteral("the picker lacks the focus");
    auto* edit = qobject_cast<QDateTimeEdit*>(picker);
    if (edit->currentSectionIndex() != 0)
        return QStringLiteral("the focus is at section %1").arg(edit->currentSectionIndex());
    return {};
}

// A date that does not exist, November 31st, as the locale writes it: the text of November 30th with its day
// written 31.
QString RefusedText(const QLocale& locale, const QString& format)
{
    return locale.toString(QDate(2023, 11, 30), format).replace(locale.toString(30), locale.toString(31));
}

// How a case is typed: as shown, with the year in four digits, or as shown after a date that does not exist was
// typed and refused, as Save refuses it.
enum class TTyping
{
    AsShown,
    FourDigitYear,
    AfterARefusal,
};

// Types the text into a date picker of the locale's format that holds the value held, ends the typing by Tab,
// and adds a failure when the picker holds anything but the target then.
void TypeDate(TLocaleWindow& window, const QList<QLocale>& locales, const TDateCase& c, TTyping typing,
              TFailures& failures)
{
    const bool fourDigits = typing == TTyping::FourDigitYear;
    const QDate held = fourDigits ? c.HeldForFourDigits : c.Held;
    const std::unique_ptr<TDatePicker> picker = window.Picker<TDatePicker>();
    picker->setDateRange(FirstDate, LastDate);
    picker->setDate(held);
    const QString format = picker->displayFormat();
    // What the picker shows for the target, read from a picker of the same locale that holds it.
    QDateEdit spare(c.Target);
    spare.setDateRange(FirstDate, LastDate);
    if (fourDigits)
        spare.setDisplayFormat(WithFourDigitYears(ParsePickerFormat(format)));
    const QString typed = spare.text();
    SCOPED_TRACE(Names(locales).join(QLatin1Char(' ')).toStdString() + ", " + c.What + ": format " + Quoted(format) +
                 ", typed " + Quoted(typed));

    TLocaleWindow::Focus(picker.get());
    const QString notReady = NotAtFirstSection(picker.get());
    if (!notReady.isEmpty()) {
        failures.Add({std::string("not ready to type, ") + c.What, Names(locales), format, typed, picker->text(),
                      notReady, held.toString(Qt::ISODate)});
        return;
    }
    if (typing == TTyping::AfterARefusal) {
        const QString refused = RefusedText(picker->locale(), format);
        Type(refused);
        if (picker->HoldsWhatItShows()) {
            failures.Add({std::string("not refused, ") + c.What, Names(locales), format, refused, picker->text(),
                          picker->date().toString(Qt::ISODate), QStringLiteral("a refusal")});
            return;
        }
    }
    Type(typed);
    const QString shown = picker->text();
    // While the last section is being typed, the picker shows the typing as the locale writes it.
    if (typing == TTyping::AsShown && shown != typed) {
        failures.Add({std::string("shown otherwise, ") + c.What, Names(locales), format, typed, shown,
                      picker->date().toString(Qt::ISODate), c.Target.toString(Qt::ISODate)});
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (picker->date() != c.Target) {
        failures.Add({c.What, Names(locales), format, typed, shown, picker->date().toString(Qt::ISODate),
                      c.Target.toString(Qt::ISODate)});
    }
}
} // namespace

TEST(PickerLocales, EveryLocalesDateTypedAsShownIsTheDateHeld)
{
    const TFontScriptMessagesDropped fonts;
    TFailures failures;
    QStringList untypable;
    for (const QList<QLocale>& locales : LocalesBy(DateKey)) {
        const TDefaultLocale scoped(locales.front());
        TLocaleWindow window;
        ASSERT_TRUE(window.Active()) << locales.front().name().toStdString();
        // A picker made while the locale is the default one shows the locale's short format, as the form's do.
        const QString format = TDatePicker().displayFormat();
        ASSERT_EQ(format, locales.front().dateFormat(QLocale::ShortFormat)) << locales.front().name().toStdString();
        if (!ParsePickerFormat(format).Typable) {
            untypable.append(QStringLiteral("%1: %2").arg(Names(locales).join(QLatin1Char(' ')), format));
            continue;
        }
        for (const TDateCase& c : DateCases)
            TypeDate(window, locales, c, TTyping::AsShown, failures);
    }
    // Such pickers take their keys as Qt's own do; they are named here, so that none is passed over unseen.
    const QString listed = untypable.isEmpty() ? QStringLiteral("none") : untypable.join(QStringLiteral("; "));
    std::cout << "Date formats that typing does not fill: " << Visible(listed) << std::endl;
    testing::Test::RecordProperty("UntypableDateFormats", Visible(listed));
    EXPECT_TRUE(failures.Empty()) << failures.Report();
}

namespace
{
// Types every case into a picker of each locale whose format the typing applies to; the round trips that failed.
TFailures TypeDatesInEveryLocale(TTyping typing, const std::function<bool(const TPickerFormat&)>& applies)
{
    TFailures failures;
    for (const QList<QLocale>& locales : LocalesBy(DateKey)) {
        if (!applies(ParsePickerFormat(locales.front().dateFormat(QLocale::ShortFormat))))
            continue;
        const TDefaultLocale scoped(locales.front());
        TLocaleWindow window;
        EXPECT_TRUE(window.Active()) << locales.front().name().toStdString();
        for (const TDateCase& c : DateCases)
            TypeDate(window, locales, c, typing, failures);
    }
    return failures;
}
} // namespace

TEST(PickerLocales, AYearTypedInFourDigitsWhereTwoAreShownIsTakenWhole)
{
    const TFontScriptMessagesDropped fonts;
    const TFailures failures = TypeDatesInEveryLocale(
        TTyping::FourDigitYear, [](const TPickerFormat& format) { return format.Typable && HasTwoDigitYear(format); });
    EXPECT_TRUE(failures.Empty()) << failures.Report();
}

// After a refusal the typing stays on show; a date typed then from its beginning replaces it whole.
TEST(PickerLocales, ADateTypedAfterARefusalReplacesTheRefusedOne)
{
    const TFontScriptMessagesDropped fonts;
    const TFailures failures =
        TypeDatesInEveryLocale(TTyping::AfterARefusal, [](const TPickerFormat& format) { return format.Typable; });
    EXPECT_TRUE(failures.Empty()) << failures.Report();
}

TEST(PickerLocales, EveryLocalesTimeTypedAsShownIsTheTimeHeld)
{
    const TFontScriptMessagesDropped fonts;
    TFailures failures;
    for (const QList<QLocale>& locales : LocalesBy(TimeKey)) {
        const TDefaultLocale scoped(locales.front());
        TLocaleWindow window;
        ASSERT_TRUE(window.Active()) << locales.front().name().toStdString();
        for (const TTimeCase& c : TimeCases) {
            // As the window's form makes its time pickers: the format is set on a picker made in the locale.
            const std::unique_ptr<TTimePicker> picker = window.Picker<TTimePicker>();
            picker->setDisplayFormat(TimeFormat);
            picker->setTime(HeldTime);
            QTimeEdit spare(c.Target);
            spare.setDisplayFormat(TimeFormat);
            const QString typed = spare.text();
            SCOPED_TRACE(Names(locales).join(QLatin1Char(' ')).toStdString() + ", " + c.What + ": typed " +
                         Quoted(typed));
            TLocaleWindow::Focus(picker.get());
            const QString notReady = NotAtFirstSection(picker.get());
            if (!notReady.isEmpty()) {
                failures.Add({std::string("not ready to type, ") + c.What, Names(locales), TimeFormat, typed,
                              picker->text(), notReady, HeldTime.toString(Qt::ISODate)});
                continue;
            }
            Type(typed);
            const QString shown = picker->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (picker->time() != c.Target) {
                failures.Add({c.What, Names(locales), TimeFormat, typed, shown, picker->time().toString(Qt::ISODate),
                              c.Target.toString(Qt::ISODate)});
            }
        }
    }
    EXPECT_TRUE(failures.Empty()) << failures.Report();
}
