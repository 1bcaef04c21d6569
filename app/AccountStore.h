#pragma once

#include <QString>

#include <optional>

#include "DateTime.h"

class TEvernoteFinder;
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

// Why an authorization handed back cannot be taken as an account, or None.
enum class THandBackFault
{
    None,
    // No user id above 0 that names a section of its own (see IsAccountUserIdText).
    UserId,
    // A note-store address that is not https (see IsSecureNoteStoreUrl).
    StoreUrl,
    // A token without a readable creation or expiry moment.
    TokenTimes
};
THandBackFault HandBackFault(const QString& idText, const TEvernoteOAuthResultAnalysis& analysis);

// The user id of a listed connection's account, which names its section in the store: the section it was loaded
// from, else the user id of its authorization. So an account whose stored value cannot be read keeps its id.
QString AccountUserIdText(const TEvernoteFinder& finder);
// The section a connection was loaded from; empty for one that was not loaded from the store.
QString LoadedSectionOf(const TEvernoteFinder& finder);
// The date-time that the store keeps in the clear under "Create" or "Expiry" of the section; none when the
// value is missing or does not read as the date-time that was written.
std::optional<TDateTime> StoredAccountTime(const QString& section, const QString& name);
// Writes the authorization into the section idText: "Raw" (the parameter text, encrypted with the store's own
// key), "Create" and "Expiry" (the token's times) and "Shard". Values of an earlier authorization are
// overwritten in place. Raises EIniFileError, before anything is written, when a value would not read back
// whole (a parameter text too long for the store's values); raises when the store cannot be written.
void StoreAccount(const QString& idText, const TEvernoteOAuthResultAnalysis& analysis);
// Removes the section idText. Raises when the store cannot be written.
void EraseStoredAccount(const QString& idText);
