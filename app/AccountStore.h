#pragma once

#include <QString>

class TEvernoteOAuthResultAnalysis;

// The account store's side of adding and erasing an account. A section is named by the user id text exactly
// as the authorization handed it back.

// The name under which a connection made from the store keeps its section's name in its RuDuduzuValues, so
// that an account whose stored value decrypts to nothing can still be erased.
QString StoredSectionValueName();

// True when the user id text converts to an integer above 0 and names a section that reads back as that same
// text (no blank at either end, which the store would trim into another account's section).
bool IsAccountUserIdText(const QString& idText);
// True when the note-store address is an https address with a host.
bool IsSecureNoteStoreUrl(const QString& url);
// Writes the authorization into the section idText: "Raw" (the parameter text, encrypted with the store's own
// key), "Create" and "Expiry" (the token's times) and "Shard". Values of an earlier authorization are
// overwritten in place. Raises EIniFileError, before anything is written, when a value would not read back
// whole (a parameter text too long for the store's values); raises when the store cannot be written.
void StoreAccount(const QString& idText, const TEvernoteOAuthResultAnalysis& analysis);
// Removes the section idText. Raises when the store cannot be written.
void EraseStoredAccount(const QString& idText);
