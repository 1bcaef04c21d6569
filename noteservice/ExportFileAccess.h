#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

// What the user and group databases say about a folder's group and its owner: enough to tell whether the
// group is the owner's private group, one that lets no one else in.
struct TFolderGroupFacts
{
    // The group's name; none when the group database has no entry for it.
    std::optional<QString> GroupName;
    // The users the group database lists as the group's members.
    QStringList Members;
    // The owner's user name; none when the user database has no entry for the owner.
    std::optional<QString> OwnerName;
    // The owner's primary group; meaningful only with an OwnerName.
    gid_t OwnerPrimaryGroup = 0;
    // Whether another user has the group as primary group, or the user database could not be read through.
    bool OthersHaveItAsPrimary = true;
};

// Reads the facts about a folder owner's group from the system's user and group databases.
TFolderGroupFacts LookUpFolderGroupFacts(uid_t owner, gid_t group);

// Whether group is the owner's private group: named like the owner, the owner's primary group and no other
// user's, and listing no member but the owner.
bool IsOwnersPrivateGroup(const TFolderGroupFacts& facts, gid_t group);

// Who besides the owner may write in the opened folder fd (status st, shown as path), followed by the command
// that changes it; empty when no one else may. Group write is granted only to the owner's private group, and
// only when no access list could let further users in.
QString ExportFolderWriteProblem(int fd, const struct stat& st, const QString& path);

// Test seam: while set, the check takes the group facts from the hook instead of the system's databases. An
// empty function restores the databases.
void SetFolderGroupFactsHook(std::function<TFolderGroupFacts(uid_t owner, gid_t group)> hook);
