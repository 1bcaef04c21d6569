#pragma once

#include "ApplicationEventFilter.h"

// While it lives, every window of the application is shown with a window role (WM_WINDOW_ROLE on X11) that
// names it by its design name, its object name, or when it has none by its class ("QMessageBox"), so that
// scripts that drive the tool from outside find its windows whatever language their titles are in.
class TWindowRoleFilter : public TApplicationEventFilter
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
