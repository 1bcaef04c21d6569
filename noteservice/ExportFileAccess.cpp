#include "ExportFileAccess.h"

#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <mutex>
#include <pwd.h>
#include <sys/xattr.h>
#include <vector>

namespace
{
std::mutex hookMutex;
std::function<TFolderGroupFacts(uid_t, gid_t)> factsHook;

constexpr std::size_t LargestEntry = 1 << 24;

// Runs a reentrant database lookup with a buffer that grows until the entry fits. False when there is no
// entry or it cannot be read.
template <typename Entry, typename Lookup>
bool LookUpEntry(Entry& entry, std::vector<char>& buffer, const Lookup& lookup)
{
    buffer.resize(1024);
    for (;;) {
        Entry* found = nullptr;
        const int error = lookup(&entry, buffer.data(), buffer.size(), &found);
        if (error != ERANGE || buffer.size() >= LargestEntry) {
            return error == 0 && found != nullptr;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Whether a user other than owner has group as primary group; a database that cannot be read through counts
// as one that may hold such a user.
bool OthersHaveItAsPrimary(uid_t owner, gid_t group)
{
    // The database's reading position is one for the whole process.
    static std::mutex enumeration;
    std::lock_guard lock(enumeration);
    ::setpwent();
    std::vector<char> buffer(4096);
    bool others = false;
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwent_r(&entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < LargestEntry) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error == ENOENT) {
            break;
        }
        if (error != 0 || found == nullptr || (entry.pw_gid == group && entry.pw_uid != owner)) {
            others = true;
            break;
        }
    }
    ::endpwent();
    return others;
}

TFolderGroupFacts GroupFacts(uid_t owner, gid_t group)
{
    std::function<TFolderGroupFacts(uid_t, gid_t)> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = factsHook;
    }
    return hook ? hook(owner, group) : LookUpFolderGroupFacts(owner, group);
}

// A POSIX access list can let further users and groups write; the group bits then only bound what it grants.
// One that cannot be read is taken to be there.
bool MayHaveAccessList(int fd)
{
    if (::fgetxattr(fd, "system.posix_acl_access", nullptr, 0) >= 0) {
        return true;
    }
    return errno != ENODATA && errno != ENOTSUP;
}

// Who may write in the folder through its group write bit, as a message names them; empty for no one but
// its owner.
QString GroupWriters(int fd, const struct stat& st)
{
    if (MayHaveAccessList(fd)) {
        return QStringLiteral("the users its access list names");
    }
    const TFolderGroupFacts facts = GroupFacts(st.st_uid, st.st_gid);
    if (IsOwnersPrivateGroup(facts, st.st_gid)) {
        return QString();
    }
    const QString group = facts.GroupName ? *facts.GroupName : QString::number(st.st_gid);
    return QStringLiteral("the members of its group \"") + group + QLatin1Char('"');
}

// The path as one word of a shell command.
QString ShellWord(const QString& path)
{
    const bool plain = std::all_of(path.cbegin(), path.cend(), [](QChar c) {
        return (c.unicode() < 0x80 && c.isLetterOrNumber()) || QStringLiteral("_./+,:@%=-").contains(c);
    });
    if (plain) {
        return path;
    }
    QString quoted = path;
    return QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}
} // namespace

TFolderGroupFacts LookUpFolderGroupFacts(uid_t owner, gid_t group)
{
    TFolderGroupFacts facts;
    std::vector<char> buffer;
    struct group groupEntry = {};
    const auto byGid = [group](struct group* entry, char* data, std::size_t size, struct group** found) {
        return ::getgrgid_r(group, entry, data, size, found);
    };
    if (LookUpEntry(groupEntry, buffer, byGid)) {
        facts.GroupName = QString::fromLocal8Bit(groupEntry.gr_name);
        for (char** member = groupEntry.gr_mem; member != nullptr && *member != nullptr; ++member) {
            facts.Members << QString::fromLocal8Bit(*member);
        }
    }
    passwd user = {};
    const auto byUid = [owner](passwd* entry, char* data, std::size_t size, passwd** found) {
        return ::getpwuid_r(owner, entry, data, size, found);
    };
    if (LookUpEntry(user, buffer, byUid)) {
        facts.OwnerName = QString::fromLocal8Bit(user.pw_name);
        facts.OwnerPrimaryGroup = user.pw_gid;
    }
    facts.OthersHaveItAsPrimary = OthersHaveItAsPrimary(owner, group);
    return facts;
}

bool IsOwnersPrivateGroup(const TFolderGroupFacts& facts, gid_t group)
{
    if (!facts.GroupName || !facts.OwnerName || *facts.GroupName != *facts.OwnerName) {
        return false;
    }
    const bool onlyOwnerListed = std::all_of(facts.Members.cbegin(), facts.Members.cend(),
                                             [&](const QString& member) { return member == *facts.OwnerName; });
    return onlyOwnerListed && facts.OwnerPrimaryGroup == group && !facts.OthersHaveItAsPrimary;
}

QString ExportFolderWriteProblem(int fd, const struct stat& st, const QString& path)
{
    const bool world = (st.st_mode & S_IWOTH) != 0;
    const QString group = (st.st_mode & S_IWGRP) != 0 ? GroupWriters(fd, st) : QString();
    if (!world && group.isEmpty()) {
        return QString();
    }
    QStringList writers;
    if (!group.isEmpty()) {
        writers << group;
    }
    if (world) {
        writers << QStringLiteral("any other user");
    }
    const QString who = QLatin1String(group.isEmpty() ? "" : "g") + QLatin1String(world ? "o" : "");
    return writers.join(QStringLiteral(" and ")) + QStringLiteral(" may write in it. To change that: chmod ") + who +
           QStringLiteral("-w ") + ShellWord(path);
}

void SetFolderGroupFactsHook(std::function<TFolderGroupFacts(uid_t owner, gid_t group)> hook)
{
    std::lock_guard lock(hookMutex);
    factsHook = std::move(hook);
}
