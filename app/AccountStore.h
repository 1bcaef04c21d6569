#pragma once

#include <QString>

class TEvernoteOAuthResultAnalysis;

// The account store's side of adding and erasing an account. A section is named by the user id text exactly
// as the authorization handed it back.

// True when the user id text converts to an integer above 0.
bool IsAccountUserIdText(const QString& idText);
// Writes the authorization into the section idText: "Raw" (the parameter text, encrypted with the store's own
// key), "Create" and "Expiry" (the token's times) and "Shard". Values of an earlier authorization are
// overwritten in place. Raises when the store cannot be written.
void StoreAccount(const QString& idText, const TEvernoteOAuthResultAnalysis& analysis);
// Removes the section idText. Raises when the store cannot be written.
void EraseStoredAccount(const QString& idText);
