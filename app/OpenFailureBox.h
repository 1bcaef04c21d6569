#pragma once

#include <QString>

// Tells the user in an error box that the desktop could not open something they asked for: what could not be
// opened (heading), the address or folder itself, and why.
void ShowOpenFailure(const QString& heading, const QString& target, const QString& reason);

// The error box for the authentication URL that Add, Open URL could not open in the browser.
void ShowAuthUrlOpenFailure(const QString& url, const QString& reason);

// The error box for the profile folder that Setup's link could not open.
void ShowProfileFolderOpenFailure(const QString& folder, const QString& reason);
