#pragma once

#include <QString>

// The per-process test environment: a temporary home with its XDG folders, a fixed time zone and locale.
namespace TestEnvironment
{
// Sets TZ, the locale and HOME/XDG_* to a fresh temporary folder; call before the application object exists.
void Prepare();
// Removes the temporary home.
void Finish();
// The temporary home folder of this test process.
QString HomeDir();
// Empties the temporary home (profile, runtime and config folders) so a test starts from nothing.
void ResetHome();
}
