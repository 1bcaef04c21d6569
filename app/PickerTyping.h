#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <array>

#include "PickerFormat.h"

class QDateTimeEdit;
class QKeyEvent;
class QLineEdit;

// Typing into a date or time picker, a section at a time, as a desktop date field takes it. Digits fill the
// section being typed and move on to the next once it can take no more (after "14" in an hour, after "3" in a
// month). A separator ends the section and moves to the next one, except right after such a move, which it
// belongs to; at the last section it ends the section and stays. A month shown by its name takes the name's
// first letters too, a year of four digits typed as two is taken in the century shown before, as a year of two
// digits is.
//
// What is typed stays on show as typed until it is a value the picker can hold: only then does the picker take
// it. A day typed before its month is thus never cut to fit the month shown before; a date that does not exist,
// or lies outside the picker's range, stays on show, unfinished, and the picker keeps its last value.
class TPickerTyping : public QObject
{
public:
    // The picker and its line edit, which shows what the picker shows.
    TPickerTyping(QDateTimeEdit* picker, QLineEdit* edit);

    // Takes a key pressed in the picker: true when the key was handled here, false when the picker is to handle
    // it itself. Typed and pasted text is taken here, Backspace and Delete take back what is being typed; the
    // keys that step the value (Up, Down, Home...) drop unfinished typing and are the picker's.
    bool TakeKey(const QKeyEvent* event);
    // Ends the section being typed, as a separator at the last section does.
    void EndSection();
    // True while the picker shows something it does not hold: typing that is not a whole value in its range.
    bool ShowsUnfinished() const;
    // After the focus came or went, for which the picker draws its value anew: puts the typing back on show
    // when it was unfinished before (keep). The next digit starts its section afresh.
    void FocusChanged(bool keep);
    // The picker shows its value again in place of unfinished typing, for something that acts on the value.
    void DropUnfinished();

protected:
    // A click into unfinished typing selects the section clicked, which the picker would otherwise do by
    // reading the typing as a value: one that it changes to fit (a day cut to its month).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using TFields = std::array<int, 6>;

    bool TakeText(const QString& text);
    void Begin();
    bool Continues() const;
    void TypeDigit(int digit);
    void TypeLetter(QChar letter);
    void TypeSeparator();
    void MoveTo(int section);
    int OwnSectionAt(int position) const;
    void Commit();
    void Show();
    void ShowOwnText(const QString& text, int anchor, int cursor);
    void RememberWhatIsShown();
    void EraseTyped();
    QString Render(QList<int>& starts, QList<int>& ends) const;
    QString SectionText(int section) const;
    QList<int> MonthsNamed(const QString& prefix) const;
    bool IsWholeName(const QString& typed, int month) const;
    bool HasDate() const;
    bool HasTime() const;
    int& Field(TPickerUnit unit) { return FFields[static_cast<int>(unit)]; }
    int Field(TPickerUnit unit) const { return FFields[static_cast<int>(unit)]; }
    const TPickerSection& Current() const { return FFormat.Sections[FSection]; }

    QDateTimeEdit* FPicker;
    QLineEdit* FEdit;
    TPickerFormat FFormat;
    // The value being typed, a field a unit, and the year shown before the typing began, whose century a year of
    // two digits is taken in.
    TFields FFields{};
    int FBaseYear = 0;
    int FSection = 0;
    // What has been typed into the current section so far: digits, or the first letters of a month's name.
    QString FTyped;
    // The last digit or letter ended its section and moved on: a separator now is the one that would have.
    bool FMovedOn = false;
    // The line edit shows text of this object's own, which the picker does not hold (FOwnStarts and FOwnEnds:
    // where each section stands in it).
    bool FOwnsText = false;
    QList<int> FOwnStarts;
    QList<int> FOwnEnds;
    // The text and cursor this object left: typing goes on where it stopped only while they are unchanged.
    QString FLeftText;
    int FLeftCursor = -1;
    int FLeftAnchor = -1;
};
