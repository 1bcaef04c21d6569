#pragma once

#include <QApplication>

// The hourglass over the whole application for as long as the object lives; Restore ends it early.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { Restore(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

    void Restore()
    {
        if (std::exchange(FActive, false))
            QApplication::restoreOverrideCursor();
    }

private:
    bool FActive = true;
};
