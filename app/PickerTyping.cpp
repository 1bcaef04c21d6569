#include "PickerTyping.h"

#include <QClipboard>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace
{
constexpr Qt::KeyboardModifiers CommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Keys that act on the value the picker holds: stepping, and moving to an end.
bool IsStepKey(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// Keys that would edit the text freely, into something that is no date or time: a picker has no empty section
// to cut or delete to.
bool IsFreeEditKey(const QKeyEvent* event)
{
    return event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) ||
           event->matches(QKeySequence::Redo);
}

int Century(int year)
{
    return year - year % 100;
}

bool IsDateUnit(TPickerUnit unit)
{
    return unit == TPickerUnit::Year || unit == TPickerUnit::Month || unit == TPickerUnit::Day;
}
} // namespace

TPickerTyping::TPickerTyping(QDateTimeEdit* picker, QLineEdit* edit) : FPicker(picker), FEdit(edit)
{
    FEdit->installEventFilter(this);
}

bool TPickerTyping::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool click = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                       type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
    if (watched != FEdit || !click || !ShowsUnfinished())
        return false;
    if (type == QEvent::MouseButtonPress) {
        const int position = FEdit->cursorPositionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        EndSection();
        FMovedOn = false;
        MoveTo(OwnSectionAt(position));
    }
    return true;
}

bool TPickerTyping::TakeKey(const QKeyEvent* event)
{
    const QString text = event->text();
    if (!text.isEmpty() && text.front().isPrint() && !(event->modifiers() & CommandModifiers))
        return TakeText(text);
    if (event->matches(QKeySequence::Paste))
        return TakeText(QGuiApplication::clipboard()->text());
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        EraseTyped();
        return true;
    }
    if (IsFreeEditKey(event))
        return true;
    if (!ShowsUnfinished())
        return false;
    // Within unfinished typing the arrows move from section to section, keeping what is typed.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        EndSection();
        const int step = event->key() == Qt::Key_Right ? 1 : -1;
        MoveTo(std::clamp(FSection + step, 0, static_cast<int>(FFormat.Sections.size()) - 1));
        return true;
    }
    if (IsStepKey(event))
        DropUnfinished();
    return false;
}

// Takes back the last digit or letter typed into the section; with none, nothing happens.
void TPickerTyping::EraseTyped()
{
    if (!Continues() || FTyped.isEmpty())
        return;
    FTyped.chop(1);
    FMovedOn = false;
    Show();
}

bool TPickerTyping::TakeText(const QString& text)
{
    Begin();
    if (!FFormat.Typable)
        return false;
    for (const QChar c : text) {
        if (c.isDigit())
            TypeDigit(c.digitValue());
        else if (c.isLetter() && Current().IsName())
            TypeLetter(c);
        else if (IsPickerSeparator(FFormat, c))
            TypeSeparator();
    }
    return true;
}

bool TPickerTyping::Continues() const
{
    return FFormat.Typable && FEdit->text() == FLeftText && FEdit->cursorPosition() == FLeftCursor &&
           FEdit->selectionStart() == FLeftAnchor;
}

// Typing goes on where it stopped, unless the text or the cursor changed since: then it starts in the section
// the cursor is in, from the value shown (the picker's own, or unfinished typing of this object's).
void TPickerTyping::Begin()
{
    if (Continues())
        return;
    FMovedOn = false;
    if (FOwnsText && FEdit->text() == FLeftText) {
        // Only the cursor moved: what was being typed is taken, and typing goes on in the section now chosen.
        Commit();
        FSection = OwnSectionAt(FEdit->cursorPosition());
        return;
    }
    FTyped.clear();
    FOwnsText = false;
    FFormat = ParsePickerFormat(FPicker->displayFormat());
    if (!FFormat.Typable)
        return;
    const QDateTime value = FPicker->dateTime();
    FFields = {value.date().year(), value.date().month(),  value.date().day(),
               value.time().hour(), value.time().minute(), value.time().second()};
    FBaseYear = value.date().year();
    FSection = std::clamp(FPicker->currentSectionIndex(), 0, static_cast<int>(FFormat.Sections.size()) - 1);
}

void TPickerTyping::TypeDigit(int digit)
{
    const TPickerSection& section = Current();
    FMovedOn = false;
    if (!FTyped.isEmpty() && !FTyped.front().isDigit())
        FTyped.clear();
    const QString alone = QString::number(digit);
    QString typed = FTyped + alone;
    // A digit that the section cannot take after the others starts it anew, as a section does that is full.
    if (typed.size() > section.MaxDigits() || typed.toInt() > section.MaxValue())
        typed = alone;
    FTyped = typed;
    const bool takesMore = typed.size() < section.MaxDigits() && typed.toInt() * 10 <= section.MaxValue();
    if (takesMore) {
        Show();
        return;
    }
    Commit();
    if (FSection + 1 < FFormat.Sections.size()) {
        MoveTo(FSection + 1);
        FMovedOn = true;
    } else {
        Show();
    }
}

void TPickerTyping::TypeLetter(QChar letter)
{
    FMovedOn = false;
    if (!FTyped.isEmpty() && FTyped.front().isDigit())
        FTyped.clear();
    const QString typed = FTyped + letter;
    const QList<int> months = MonthsNamed(typed);
    // Letters that begin no month's name are not taken.
    if (months.isEmpty())
        return;
    FTyped = typed;
    if (months.size() == 1 && IsWholeName(typed, months.front()) && FSection + 1 < FFormat.Sections.size()) {
        Commit();
        MoveTo(FSection + 1);
        FMovedOn = true;
        return;
    }
    Show();
}

void TPickerTyping::TypeSeparator()
{
    if (std::exchange(FMovedOn, false))
        return;
    Commit();
    if (FSection + 1 < FFormat.Sections.size())
        MoveTo(FSection + 1);
    else
        Show();
}

void TPickerTyping::EndSection()
{
    if (FTyped.isEmpty())
        return;
    if (FEdit->text() != FLeftText) {
        // The picker has shown something else since: what was typed is no longer on show.
        FTyped.clear();
        return;
    }
    Commit();
    Show();
}

// The section of this object's own text that a cursor position stands in or next to.
int TPickerTyping::OwnSectionAt(int position) const
{
    const auto end = std::lower_bound(FOwnEnds.cbegin(), FOwnEnds.cend(), position);
    return end == FOwnEnds.cend() ? static_cast<int>(FOwnEnds.size()) - 1 : static_cast<int>(end - FOwnEnds.cbegin());
}

void TPickerTyping::MoveTo(int section)
{
    FSection = section;
    Show();
}

// Takes what is typed into the section's field: a year typed with at most two digits in the century shown
// before, the first month whose name begins with the letters typed.
void TPickerTyping::Commit()
{
    if (FTyped.isEmpty())
        return;
    const TPickerSection& section = Current();
    int value = 0;
    if (!FTyped.front().isDigit()) {
        value = MonthsNamed(FTyped).value(0, Field(TPickerUnit::Month));
    } else {
        value = FTyped.toInt();
        if (section.Unit == TPickerUnit::Year && FTyped.size() <= 2)
            value += Century(FBaseYear);
    }
    Field(section.Unit) = value;
    FTyped.clear();
}

// Shows the fields: a whole value in the picker's range becomes the picker's value, which it then shows itself
// with the current section selected; anything else is shown as this object's own text, with the current section
// selected, or the cursor after what is being typed into it.
void TPickerTyping::Show()
{
    QList<int> starts;
    QList<int> ends;
    const QString text = Render(starts, ends);
    const QDate date(Field(TPickerUnit::Year), Field(TPickerUnit::Month), Field(TPickerUnit::Day));
    const QTime time(Field(TPickerUnit::Hour), Field(TPickerUnit::Minute), Field(TPickerUnit::Second),
                     FPicker->time().msec());
    const bool inRange = date.isValid() && time.isValid() &&
                         (!HasDate() || (date >= FPicker->minimumDate() && date <= FPicker->maximumDate())) &&
                         (!HasTime() || (time >= FPicker->minimumTime() && time <= FPicker->maximumTime()));
    if (FTyped.isEmpty() && inRange) {
        FOwnsText = false;
        if (HasDate())
            FPicker->setDate(date);
        if (HasTime())
            FPicker->setTime(time);
        FPicker->setCurrentSectionIndex(FSection);
        FPicker->setSelectedSection(FPicker->sectionAt(FSection));
        RememberWhatIsShown();
        return;
    }
    FOwnsText = true;
    FOwnStarts = starts;
    FOwnEnds = ends;
    if (FTyped.isEmpty())
        ShowOwnText(text, starts[FSection], ends[FSection]);
    else
        ShowOwnText(text, ends[FSection], ends[FSection]);
}

void TPickerTyping::ShowOwnText(const QString& text, int anchor, int cursor)
{
    // Unseen by the picker, which would read the text as a value and put its own in its place.
    const QSignalBlocker blocker(FEdit);
    // The picker's validator would do the same: it cuts a day to the month shown, for one.
    const QValidator* validator = FEdit->validator();
    FEdit->setValidator(nullptr);
    FEdit->setText(text);
    FEdit->setValidator(validator);
    if (anchor == cursor)
        FEdit->setCursorPosition(cursor);
    else
        FEdit->setSelection(anchor, cursor - anchor);
    RememberWhatIsShown();
}

void TPickerTyping::RememberWhatIsShown()
{
    FLeftText = FEdit->text();
    FLeftCursor = FEdit->cursorPosition();
    FLeftAnchor = FEdit->selectionStart();
}

bool TPickerTyping::ShowsUnfinished() const
{
    return FOwnsText && FEdit->text() == FLeftText;
}

void TPickerTyping::FocusChanged(bool keep)
{
    FMovedOn = false;
    FTyped.clear();
    if (keep && FOwnsText) {
        ShowOwnText(FLeftText, FOwnStarts[FSection], FOwnEnds[FSection]);
        return;
    }
    FOwnsText = false;
    FLeftCursor = -1;
}

void TPickerTyping::DropUnfinished()
{
    if (!ShowsUnfinished())
        return;
    FOwnsText = false;
    FTyped.clear();
    FLeftCursor = -1;
    if (HasDate())
        FPicker->setDate(FPicker->date());
    else
        FPicker->setTime(FPicker->time());
    // The key that dropped the typing acts on the section it was in.
    FPicker->setCurrentSectionIndex(FSection);
}

QString TPickerTyping::Render(QList<int>& starts, QList<int>& ends) const
{
    QString text;
    for (int i = 0; i < FFormat.Sections.size(); ++i) {
        text += FFormat.Literals[i];
        starts.append(static_cast<int>(text.size()));
        text += i == FSection && !FTyped.isEmpty() ? FTyped : SectionText(i);
        ends.append(static_cast<int>(text.size()));
    }
    return text + FFormat.Literals.last();
}

QString TPickerTyping::SectionText(int section) const
{
    const TPickerSection& s = FFormat.Sections[section];
    const int value = Field(s.Unit);
    if (s.IsName() && value >= 1 && value <= 12)
        return FPicker->locale().monthName(value, s.Letters == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
    return s.Digits(s.Unit == TPickerUnit::Year && s.Letters == 2 ? value % 100 : value);
}

QList<int> TPickerTyping::MonthsNamed(const QString& prefix) const
{
    const QLocale locale = FPicker->locale();
    QList<int> months;
    for (int month = 1; month <= 12; ++month) {
        for (const QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat}) {
            if (locale.monthName(month, form).startsWith(prefix, Qt::CaseInsensitive) ||
                locale.standaloneMonthName(month, form).startsWith(prefix, Qt::CaseInsensitive)) {
                months.append(month);
                break;
            }
        }
    }
    return months;
}

bool TPickerTyping::IsWholeName(const QString& typed, int month) const
{
    const QLocale::FormatType form = Current().Letters == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
    return FPicker->locale().monthName(month, form).compare(typed, Qt::CaseInsensitive) == 0;
}

bool TPickerTyping::HasDate() const
{
    return std::any_of(FFormat.Sections.cbegin(), FFormat.Sections.cend(),
                       [](const TPickerSection& s) { return IsDateUnit(s.Unit); });
}

bool TPickerTyping::HasTime() const
{
    return std::any_of(FFormat.Sections.cbegin(), FFormat.Sections.cend(),
                       [](const TPickerSection& s) { return !IsDateUnit(s.Unit); });
}
