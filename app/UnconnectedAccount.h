#pragma once

#include <QList>
#include <QString>

#include <memory>

class TEvernoteFinder;

// What Open says when the link's user has a stored account that is not connected: the truth about that account
// instead of a user mismatch.

// The first of the connections that are not connected whose account is the user's by its stored user id; null
// when the user has no stored account, or only connected ones (whose signed-in user is another).
std::shared_ptr<TEvernoteFinder> AccountOfUser(const QList<std::shared_ptr<TEvernoteFinder>>& finders, int userId);

// That the account is still connecting; that its connection failed, why, and how to connect it again; or that
// its authorization has expired or cannot be read.
QString UnconnectedAccountText(const TEvernoteFinder& finder);
