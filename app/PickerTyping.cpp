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

#include "PickerMonthNames.h"
#include "PickerText.h"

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

bool IsClick(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
}
} // namespace

TPickerTyping::TPickerTyping(QDateTimeEdit* picker, QLineEdit* edit) : FPicker(picker), FEdit(edit)
{
    FEdit->installEventFilter(this);
}

bool TPickerTyping::Typable() const
{
    return ParsePickerFormat(FPicker->displayFormat()).Typable;
}

bool TPickerTyping::eventFilter(QObject* watched, QEvent* event)
{
    return watched == FEdit && IsClick(event->type()) && FilterMouse(event);
}

bool TPickerTyping::FilterMouse(QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The middle button pastes the selection, as Paste takes it, where the line edit would insert it as text.
    if (mouse->button() == Qt::MiddleButton && Typable()) {
        if (event->type() == QEvent::MouseButtonRelease)
            Paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return true;
    }
    if (!ShowsUnfinished() || (mouse->button() != Qt::LeftButton && event->type() != QEvent::MouseMove))
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const int position = FEdit->cursorPositionAt(mouse->position().toPoint());
        EndSection();
        FMovedOn = false;
        MoveTo(OwnSectionAt(position));
    }
    return true;
}

bool TPickerTyping::TakeKey(const QKeyEvent* event)
{
    const QString text = event->text();
    // Typed text, also a character of another plane or an invisible mark of writing direction, which the
    // format may hold between its sections; control characters come with keys such as Tab and Backspace.
    if (!text.isEmpty() && text.front().category() != QChar::Other_Control && !(event->modifiers() & CommandModifiers))
        return TakeText(text);
    if (!Typable())
        return false;
    if (event->matches(QKeySequence::Paste)) {
        Paste(QGuiApplication::clipboard()->text());
        return true;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        EraseTyped();
        return true;
    }
    if (IsFreeEditKey(event))
        return true;
    if (IsStepKey(event)) {
        PrepareStep();
        return false;
    }
    if (!ShowsUnfinished())
        return false;
    // Within unfinished typing the arrows move from section to section, keeping what is typed.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        EndSection();
        FMovedOn = false;
        const int step = event->key() == Qt::Key_Right ? 1 : -1;
        MoveTo(std::clamp(FSection + step, 0, static_cast<int>(FFormat.Sections.size()) - 1));
        return true;
    }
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
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isDigit(c))
            TypeDigit(QChar::digitValue(c));
        else if (QChar::isLetter(c) && Current().IsName())
            TypeLetter(QString::fromUcs4(&c, 1));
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
    FHeld = {};
    FOwnsText = false;
    FFormat = ParsePickerFormat(FPicker->displayFormat());
    if (!FFormat.Typable)
        return;
    FFields = HeldFields();
    FBaseYear = Field(TPickerUnit::Year);
    FSection = std::clamp(FPicker->currentSectionIndex(), 0, static_cast<int>(FFormat.Sections.size()) - 1);
}

TPickerFields TPickerTyping::HeldFields() const
{
    const QDateTime value = FPicker->dateTime();
    return {value.date().year(), value.date().month(),  value.date().day(),
            value.time().hour(), value.time().minute(), value.time().second()};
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
    if (takesMore)
        Show();
    else
        MoveOn();
}

void TPickerTyping::TypeLetter(const QString& letter)
{
    FMovedOn = false;
    if (!FTyped.isEmpty() && FTyped.front().isDigit())
        FTyped.clear();
    const QString typed = FTyped + letter;
    const QList<int> months = MonthsBeginningWith(FPicker->locale(), typed);
    // Letters that begin no month's name are not taken.
    if (months.isEmpty())
        return;
    FTyped = typed;
    // A name typed whole moves on once no other month's name begins with it.
    if (months.size() == 1 && MonthNames(FPicker->locale(), months.front()).contains(typed, Qt::CaseInsensitive))
        MoveOn();
    else
        Show();
}

// The section typed into is full: what it holds is taken, and typing moves to the next section, where
// separators typed now belong to this move; at the last section it stays.
void TPickerTyping::MoveOn()
{
    Commit();
    if (FSection + 1 < FFormat.Sections.size()) {
        MoveTo(FSection + 1);
        FMovedOn = true;
    } else {
        Show();
    }
}

void TPickerTyping::TypeSeparator()
{
    if (!FMovedOn)
        MoveOn();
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

// Takes what is typed into the section's field: a year typed with one or two digits in the century shown
// before, one with four as typed; the month that letters name. A year of three digits, and letters that begin
// several months' names, are held as typed: they make no value.
void TPickerTyping::Commit()
{
    if (FTyped.isEmpty())
        return;
    const TPickerSection& section = Current();
    const QString typed = std::exchange(FTyped, QString());
    Held(section.Unit).clear();
    std::optional<int> value;
    if (!typed.front().isDigit())
        value = MonthNamedBy(FPicker->locale(), typed);
    else if (section.Unit != TPickerUnit::Year || typed.size() == 4)
        value = typed.toInt();
    else if (typed.size() <= 2)
        value = InCenturyOf(typed.toInt(), FBaseYear);
    if (value)
        Field(section.Unit) = *value;
    else
        Held(section.Unit) = typed;
}

bool TPickerTyping::IsWhole(const TPickerFormat& format, const TPickerFields& fields) const
{
    const auto field = [&](TPickerUnit unit) { return fields[static_cast<int>(unit)]; };
    const QDate date(field(TPickerUnit::Year), field(TPickerUnit::Month), field(TPickerUnit::Day));
    const QTime time(field(TPickerUnit::Hour), field(TPickerUnit::Minute), field(TPickerUnit::Second));
    return date.isValid() && time.isValid() &&
           (!format.HasDate() || (date >= FPicker->minimumDate() && date <= FPicker->maximumDate())) &&
           (!format.HasTime() || (time >= FPicker->minimumTime() && time <= FPicker->maximumTime()));
}

// Shows the fields: a whole value in the picker's range becomes the picker's value, which it then shows itself
// with the current section selected; anything else is shown as this object's own text, with the current section
// selected, or the cursor after what is being typed into it.
void TPickerTyping::Show()
{
    QList<int> starts;
    QList<int> ends;
    const QString text = Render(starts, ends);
    const bool held = std::any_of(FHeld.cbegin(), FHeld.cend(), [](const QString& s) { return !s.isEmpty(); });
    if (FTyped.isEmpty() && !held && IsWhole(FFormat, FFields)) {
        FOwnsText = false;
        if (FFormat.HasDate())
            FPicker->setDate(QDate(Field(TPickerUnit::Year), Field(TPickerUnit::Month), Field(TPickerUnit::Day)));
        if (FFormat.HasTime())
            FPicker->setTime(QTime(Field(TPickerUnit::Hour), Field(TPickerUnit::Minute), Field(TPickerUnit::Second),
                                   FPicker->time().msec()));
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

// After the picker drew its value anew for a move of the focus: whether unfinished typing is to be put back on
// show. Typing starts afresh either way.
bool TPickerTyping::PutsBackUnfinished(bool unfinished)
{
    FMovedOn = false;
    FTyped.clear();
    if (unfinished && FOwnsText)
        return true;
    FOwnsText = false;
    FLeftCursor = -1;
    return false;
}

void TPickerTyping::FocusLeft(bool unfinished, Qt::FocusReason reason)
{
    if (!PutsBackUnfinished(unfinished))
        return;
    const bool looksFocused = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
    const int end = FOwnEnds[FSection];
    ShowOwnText(FLeftText, looksFocused ? FOwnStarts[FSection] : end, end);
}

void TPickerTyping::FocusCame(bool unfinished, Qt::FocusReason reason)
{
    if (!PutsBackUnfinished(unfinished))
        return;
    if (reason != Qt::PopupFocusReason)
        FSection = 0;
    ShowOwnText(FLeftText, FOwnStarts[FSection], FOwnEnds[FSection]);
}

void TPickerTyping::TypeAnew()
{
    if (!ShowsUnfinished())
        return;
    FTyped.clear();
    FMovedOn = false;
    FSection = 0;
    ShowOwnText(FLeftText, FOwnStarts[FSection], FOwnEnds[FSection]);
}

void TPickerTyping::PrepareStep()
{
    if (!ShowsUnfinished())
        return;
    EndSection();
    if (ShowsUnfinished())
        DropUnfinished();
}

// The picker shows its value again in place of unfinished typing.
void TPickerTyping::DropUnfinished()
{
    FOwnsText = false;
    FTyped.clear();
    FHeld = {};
    FLeftCursor = -1;
    if (FFormat.HasDate())
        FPicker->setDate(FPicker->date());
    else
        FPicker->setTime(FPicker->time());
    // What acts next acts on the section the typing was in.
    FPicker->setCurrentSectionIndex(FSection);
}

std::optional<TPickerFields> TPickerTyping::PastedFields(const TPickerFormat& format, const QString& text) const
{
    const std::optional<TPickerFields> fields = ReadPickerText(format, FPicker->locale(), text, HeldFields());
    if (!fields || !IsWhole(format, *fields))
        return std::nullopt;
    return fields;
}

bool TPickerTyping::CanPaste(const QString& text) const
{
    return PastedFields(ParsePickerFormat(FPicker->displayFormat()), text).has_value();
}

bool TPickerTyping::Paste(const QString& text)
{
    const TPickerFormat format = ParsePickerFormat(FPicker->displayFormat());
    if (!format.Typable)
        return false;
    const std::optional<TPickerFields> fields = PastedFields(format, text);
    if (!fields)
        return true;
    if (!ShowsUnfinished())
        FSection = std::clamp(FPicker->currentSectionIndex(), 0, static_cast<int>(format.Sections.size()) - 1);
    FFormat = format;
    FFields = *fields;
    FBaseYear = Field(TPickerUnit::Year);
    FHeld = {};
    FTyped.clear();
    FMovedOn = false;
    Show();
    return true;
}

QString TPickerTyping::Render(QList<int>& starts, QList<int>& ends) const
{
    QString text;
    for (int i = 0; i < FFormat.Sections.size(); ++i) {
        text += FFormat.Literals[i];
        starts.append(static_cast<int>(text.size()));
        text += i == FSection && !FTyped.isEmpty() ? LocaleDigits(FTyped, FPicker->locale()) : SectionText(i);
        ends.append(static_cast<int>(text.size()));
    }
    return text + FFormat.Literals.last();
}

QString TPickerTyping::SectionText(int section) const
{
    const TPickerSection& s = FFormat.Sections[section];
    const QLocale locale = FPicker->locale();
    const QString& held = FHeld[static_cast<int>(s.Unit)];
    if (!held.isEmpty())
        return LocaleDigits(held, locale);
    const int value = Field(s.Unit);
    if (s.IsName() && value >= 1 && value <= 12)
        return locale.monthName(value, s.Letters == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
    return LocaleDigits(s.Digits(s.Unit == TPickerUnit::Year && s.Letters == 2 ? value % 100 : value), locale);
}
