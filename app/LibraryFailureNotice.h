#pragma once

#include <QString>

#include <optional>

#include "RuntimeLibraryFailure.h"

// How the tool tells that a library it loads at first use (libcrypto for the stored accounts, libcurl for the
// note service) could not be loaded, so that such a failure never reads as a refused authorization.

// From now on the first failure of each such library, on whatever thread it happens, is shown in one error box
// on the UI thread (besides the line on standard error). Needs the application object.
void ShowLibraryFailuresInBoxes();

// The text of that box.
QString LibraryFailureBoxText(const TRuntimeLibraryFailure& failure);

// The failure that keeps a stored account from being connected, or none: libcrypto's, which leaves no stored
// account readable, else, for a token that has not expired, libcurl's.
std::optional<TRuntimeLibraryFailure> AccountLibraryFailure(bool tokenExpired);

// An account's state in the Accounts dialog when AccountLibraryFailure names a failure.
QString AccountStateLibraryText(const TRuntimeLibraryFailure& failure);

// The failure that keeps every note from being opened, or none.
std::optional<TRuntimeLibraryFailure> NoteOpeningLibraryFailure();

// What Open says instead of a user mismatch when such a failure is why no account matches.
QString NoteOpeningLibraryText(const TRuntimeLibraryFailure& failure);
