#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

#include "PickerFormat.h"

class QDateTimeEdit;
class QKeyEvent;
class QLineEdit;

// Typing into a date or time picker, a section at a time, as a desktop date field takes it. Digits fill the
// section being typed and move on to the next once it can take no more (after "14" in an hour, after "3" in a
// month, after four digits in a year). A separator ends the section and moves to the next one; a run of
// separators right after a section ended (by its last digit or by a separator) belongs to that one move, and at
// the last section a separator ends the section and stays. A month shown by its name takes the name's first
// letters; a year typed with one or two digits is taken in the century shown before, one typed with four as
// written.
//
// What is typed stays on show as typed until it is a value the picker can hold: only then does the picker take
// it. A day typed before its month is thus never cut to fit the month shown before; a date that does not exist,
// lies outside the picker's range, has a year of three digits or a month named by letters that begin several
// months' names, stays on show, unfinished, and the picker keeps its last value.
class TPickerTyping : public QObject
{
public:
    // The picker and its line edit, which shows what the picker shows.
    TPickerTyping(QDateTimeEdit* picker, QLineEdit* edit);

    // Takes a key pressed in the picker: true when the key was handled here, false when the picker is to handle
    // it itself. Typed text is taken here, pasted text when it is a whole value, Backspace and Delete take back
    // what is being typed; the keys that step the value (Up, Down, Home...) are the picker's, after Prepare.
    bool TakeKey(const QKeyEvent* event);
    // Ends the section being typed, as a separator at the last section does.
    void EndSection();
    // True while the picker shows something it does not hold: typing that is not a whole value in its range.
    bool ShowsUnfinished() const;
    // After the focus left, for which the picker draws its value anew: puts unfinished typing back on show,
    // with its section selected only while the focus is away for a pop-up or another window (the picker then
    // still looks focused); otherwise nothing in it is selected.
    void FocusLeft(bool unfinished, Qt::FocusReason reason);
    // After the focus came back, for which the picker draws its value anew: unfinished typing is put back on
    // show, to be typed anew from its first section, unless the focus comes back from a pop-up of the picker's.
    void FocusCame(bool unfinished, Qt::FocusReason reason);
    // Unfinished typing is typed anew from its beginning: the first section is selected, and what is typed
    // replaces the sections one by one.
    void TypeAnew();
    // Before something steps the value: what is shown becomes the picker's value when it is a whole one, else
    // the picker shows the value it holds again; the step then acts on the section shown selected.
    void PrepareStep();
    // Pasted text: the picker takes it when it is one whole value it can show (ReadPickerText);
    // anything else changes nothing. False when the picker's format is not one that typing fills.
    bool Paste(const QString& text);
    // Whether Paste would take the text.
    bool CanPaste(const QString& text) const;
    // Whether the picker's format is one that typing fills; other pickers take their keys as they do by
    // themselves.
    bool Typable() const;

protected:
    // A click into unfinished typing selects the section clicked, which the picker would otherwise do by
    // reading the typing as a value: one that it changes to fit (a day cut to its month). A middle click pastes the
    // selection, as Paste takes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TakeText(const QString& text);
    bool FilterMouse(QEvent* event);
    void Begin();
    bool Continues() const;
    void TypeDigit(int digit);
    void TypeLetter(const QString& letter);
    void TypeSeparator();
    void EraseTyped();
    void MoveTo(int section);
    void MoveOn();
    int OwnSectionAt(int position) const;
    void Commit();
    void Show();
    void ShowOwnText(const QString& text, int anchor, int cursor);
    void RememberWhatIsShown();
    void DropUnfinished();
    bool PutsBackUnfinished(bool unfinished);
    std::optional<TPickerFields> PastedFields(const TPickerFormat& format, const QString& text) const;
    TPickerFields HeldFields() const;
    bool IsWhole(const TPickerFormat& format, const TPickerFields& fields) const;
    QString Render(QList<int>& starts, QList<int>& ends) const;
    QString SectionText(int section) const;
    int& Field(TPickerUnit unit) { return FFields[static_cast<int>(unit)]; }
    int Field(TPickerUnit unit) const { return FFields[static_cast<int>(unit)]; }
    QString& Held(TPickerUnit unit) { return FHeld[static_cast<int>(unit)]; }
    const TPickerSection& Current() const { return FFormat.Sections[FSection]; }

    QDateTimeEdit* FPicker;
    QLineEdit* FEdit;
    TPickerFormat FFormat;
    // The value being typed, a field a unit, and the year shown before the typing began, whose century a year of
    // two digits is taken in.
    TPickerFields FFields{};
    int FBaseYear = 0;
    // What ended sections hold that is no value of theirs (a year of three digits, letters that begin several
    // months' names), a text a unit: shown as typed, and never taken.
    std::array<QString, 6> FHeld;
    int FSection = 0;
    // What has been typed into the current section so far: digits, or the first letters of a month's name.
    QString FTyped;
    // The current section was moved to just now, by a section that ended: separators now belong to that move.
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
