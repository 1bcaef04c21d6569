#pragma once

#include <QObject>

// An event filter that watches every object of the application while it lives: installed on the application
// when made, taken off when it goes (unless the application went first).
class TApplicationEventFilter : public QObject
{
protected:
    TApplicationEventFilter();
    ~TApplicationEventFilter() override;
};
