#pragma once

#include <QString>

#include <functional>

// The desktop's opener, xdg-open: hands a file, folder or address to the user's default application and ends
// with a status that tells whether it could. It may run as long as the application it starts, so its outcome
// is known only later and arrives through the event loop.
namespace DesktopOpener
{
// Told once the opener has ended: the empty text when it opened its target, else why it did not.
using TEnded = std::function<void(const QString& failure)>;

// The opener found on PATH; empty when there is none.
QString Path();

// Starts program on the one argument target, in a session of its own, and returns at once: the empty text when
// it started, else why it could not. Once it has ended, ended (when set) runs on the event loop of the calling
// thread, which must be the application's; an end that comes after the application object is gone, or that
// this system cannot watch, goes untold. The process is never waited for on the calling thread.
QString Start(const QString& program, const QString& target, TEnded ended);

// The failure that the opener's wait status stands for; the empty text for a clean exit with status 0.
QString DescribeEnd(const QString& program, int waitStatus);
} // namespace DesktopOpener
