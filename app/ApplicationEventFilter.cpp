/*
 * Ties the filter to the application's event stream for as long as the object lives.
 */
#include "ApplicationEventFilter.h"

#include <QCoreApplication>

TApplicationEventFilter::TApplicationEventFilter()
{
    QCoreApplication::instance()->installEventFilter(this);
}

TApplicationEventFilter::~TApplicationEventFilter()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}
