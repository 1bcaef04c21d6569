#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "ClosedStandardInput.h"
#include "Errors.h"
#include "ExportFile.h"
#include "ExportFileAccess.h"
#include "ScopedGroupFacts.h"

namespace
{
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The message by which the folder at path is refused; empty when it is taken.
QString Refusal(const QString& path)
{
    try {
        const TExportFolder folder(path);
        return QString();
    } catch (const ETemprilError& e) {
        return e.Message();
    }
}

QString Refused(const QString& path, const char* reason)
{
    return QStringLiteral("Cannot use the export folder \"") + path + QStringLiteral("\": ") + QLatin1String(reason);
}

// A POSIX access list in the form the kernel takes it: the owner, the owning group and the others as the mode
// has them, and one more user with every right (a mask of rwx lets it use them).
QByteArray AccessListLettingInUser(std::uint32_t uid)
{
    QByteArray list;
    const auto add32 = [&](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            list.append(static_cast<char>((value >> shift) & 0xff));
        }
    };
    const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        add32(static_cast<std::uint32_t>(tag) | static_cast<std::uint32_t>(perm) << 16);
        add32(id);
    };
    const std::uint32_t none = 0xffffffff;
    add32(2);
    entry(0x01, 7, none); // the owner
    entry(0x02, 7, uid);  // the other user
    entry(0x04, 5, none); // the owning group
    entry(0x10, 7, none); // the mask
    entry(0x20, 5, none); // the others
    return list;
}

class ExportFolderTest : public testing::Test
{
protected:
    // A folder of the test's own with exactly the mode given.
    QString Made(const QString& name, mode_t mode) const
    {
        const QString path = dir.filePath(name);
        const QByteArray encoded = QFile::encodeName(path);
        EXPECT_EQ(::mkdir(encoded.constData(), 0700), 0) << std::strerror(errno);
        EXPECT_EQ(::chmod(encoded.constData(), mode), 0) << std::strerror(errno);
        return path;
    }

    QTemporaryDir dir;
};
} // namespace

TEST_F(ExportFolderTest, GroupWriteIsTakenOnlyForTheOwnersPrivateGroup)
{
    struct Case
    {
        mode_t mode;
        TScopedGroupFacts::TKind group;
        const char* refusal; // empty: taken
    };
    const Case cases[] = {
        {0700, TScopedGroupFacts::Shared, ""},
        {0755, TScopedGroupFacts::Shared, ""},
        {0775, TScopedGroupFacts::Private, ""},
        {0770, TScopedGroupFacts::Private, ""},
        {0775, TScopedGroupFacts::Shared,
         "the members of its group \"staff\" may write in it. To change that: chmod g-w "},
        {0777, TScopedGroupFacts::Private, "any other user may write in it. To change that: chmod o-w "},
        {0703, TScopedGroupFacts::Shared, "any other user may write in it. To change that: chmod o-w "},
        {0777, TScopedGroupFacts::Shared,
         "the members of its group \"staff\" and any other user may write in it. To change that: chmod go-w "},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode << (c.group == TScopedGroupFacts::Private ? " own" : ""));
        const TScopedGroupFacts facts(c.group);
        const QString path = Made(QString::number(i++), c.mode);
        const QString expected = *c.refusal ? Refused(path, c.refusal) + path : QString();
        EXPECT_EQ(Refusal(path), expected);
    }
}

TEST_F(ExportFolderTest, WhatMakesAGroupTheOwnersPrivateGroup)
{
    const gid_t gid = 1000;
    struct Case
    {
        const char* change;
        void (*apply)(TFolderGroupFacts&);
        bool isPrivate;
    };
    const Case cases[] = {
        {"none", [](TFolderGroupFacts&) {}, true},
        {"the owner listed as member", [](TFolderGroupFacts& f) { f.Members = {QStringLiteral("ann")}; }, true},
        {"another member",
         [](TFolderGroupFacts& f) {
             f.Members = {QStringLiteral("ann"), QStringLiteral("bob")};
         },
         false},
        {"named otherwise", [](TFolderGroupFacts& f) { f.GroupName = QStringLiteral("users"); }, false},
        {"no group entry", [](TFolderGroupFacts& f) { f.GroupName.reset(); }, false},
        {"no owner entry", [](TFolderGroupFacts& f) { f.OwnerName.reset(); }, false},
        {"not the owner's primary group", [](TFolderGroupFacts& f) { f.OwnerPrimaryGroup = gid + 1; }, false},
        {"another user's primary group too", [](TFolderGroupFacts& f) { f.OthersHaveItAsPrimary = true; }, false},
    };
    for (const Case& c : cases) {
        TFolderGroupFacts facts = TScopedGroupFacts::Own(gid);
        c.apply(facts);
        EXPECT_EQ(IsOwnersPrivateGroup(facts, gid), c.isPrivate) << c.change;
    }
}

TEST_F(ExportFolderTest, TheFactsComeFromTheUserAndGroupDatabases)
{
    const passwd* self = ::getpwuid(::geteuid());
    ASSERT_NE(self, nullptr);
    const QString selfName = QString::fromLocal8Bit(self->pw_name);
    const gid_t selfGroup = self->pw_gid;
    const group* primary = ::getgrgid(selfGroup);
    ASSERT_NE(primary, nullptr);
    const QString groupName = QString::fromLocal8Bit(primary->gr_name);
    QStringList members;
    for (char** member = primary->gr_mem; *member; ++member) {
        members << QString::fromLocal8Bit(*member);
    }

    const TFolderGroupFacts facts = LookUpFolderGroupFacts(::geteuid(), selfGroup);
    EXPECT_EQ(facts.GroupName, groupName);
    EXPECT_EQ(facts.Members, members);
    EXPECT_EQ(facts.OwnerName, selfName);
    EXPECT_EQ(facts.OwnerPrimaryGroup, selfGroup);

    // A group that has no entry and is no user's primary group, and the primary groups of all other users.
    std::vector<gid_t> primaryGroups;
    std::vector<gid_t> otherGroups;
    ::setpwent();
    while (const passwd* user = ::getpwent()) {
        primaryGroups.push_back(user->pw_gid);
        if (user->pw_uid != ::geteuid()) {
            otherGroups.push_back(user->pw_gid);
        }
    }
    ::endpwent();
    const auto taken = [&](gid_t gid) {
        return std::ranges::find(primaryGroups, gid) != primaryGroups.end() || ::getgrgid(gid) != nullptr;
    };
    gid_t unused = 54321;
    while (taken(unused)) {
        ++unused;
    }
    const TFolderGroupFacts none = LookUpFolderGroupFacts(::geteuid(), unused);
    EXPECT_FALSE(none.OthersHaveItAsPrimary);
    EXPECT_FALSE(none.GroupName.has_value());
    if (otherGroups.empty()) {
        GTEST_SKIP() << "the user database holds no other user";
    }
    // Every entry counts, the first ones read as much as the last.
    for (const gid_t otherGroup : otherGroups) {
        EXPECT_TRUE(LookUpFolderGroupFacts(::geteuid(), otherGroup).OthersHaveItAsPrimary) << otherGroup;
    }
}

TEST_F(ExportFolderTest, AnAccessListKeepsGroupWriteRefusedUntilTheMaskAllowsNoWriting)
{
    const TScopedGroupFacts facts(TScopedGroupFacts::Private);
    const QString path = Made(QStringLiteral("listed"), 0770);
    const QByteArray list = AccessListLettingInUser(65534);
    if (::setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", list.constData(), list.size(), 0) !=
        0) {
        GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
    }
    EXPECT_EQ(Refusal(path),
              Refused(path, "the users its access list names may write in it. To change that: chmod g-w ") + path);
    // What the message says to do.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0750), 0);
    EXPECT_EQ(Refusal(path), QString());
}

TEST_F(ExportFolderTest, TheMessageQuotesAPathAShellWouldSplit)
{
    const TScopedGroupFacts facts(TScopedGroupFacts::Private);
    const QString spaced = Made(QStringLiteral("my exports"), 0777);
    EXPECT_TRUE(Refusal(spaced).endsWith(QStringLiteral("chmod o-w '") + spaced + QLatin1Char('\'')));
    const QString quoted = Made(QStringLiteral("ann's $HOME"), 0777);
    EXPECT_TRUE(
        Refusal(quoted).endsWith(QStringLiteral("chmod o-w '") + dir.path() + QStringLiteral("/ann'\\''s $HOME'")))
        << Refusal(quoted).toStdString();
}

TEST_F(ExportFolderTest, ALinkedFolderIsOpenedOnceAndWrittenThroughItsHandle)
{
    const QString target = Made(QStringLiteral("target"), 0700);
    const QString elsewhere = Made(QStringLiteral("elsewhere"), 0700);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(target, link));
    for (const QString& given : {link, link + QLatin1Char('/'), link + QStringLiteral("//")}) {
        SCOPED_TRACE(given.toStdString());
        const TExportFolder folder(given);
        EXPECT_EQ(folder.Path(), link);
        EXPECT_EQ(folder.FilePath(QStringLiteral("content.html")), link + QStringLiteral("/content.html"));
    }

    const TExportFolder folder(link);
    // The link now leads elsewhere; the folder opened stays the one written in.
    const QString moved = dir.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QFile::link(elsewhere, moved));
    ASSERT_EQ(::rename(QFile::encodeName(moved).constData(), QFile::encodeName(link).constData()), 0);
    folder.Write(QStringLiteral("page"), QByteArray("written"), TExportDurability::Cached);
    EXPECT_EQ(ReadFile(target + QStringLiteral("/page")), QByteArray("written"));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// The root folder is taken or refused as any other, under its own name, and its files are "/name". Nothing is
// written in it.
TEST_F(ExportFolderTest, TheRootFolderKeepsItsName)
{
    for (const QString& given : {QStringLiteral("/"), QStringLiteral("//")}) {
        SCOPED_TRACE(given.toStdString());
        const QString refusal = Refusal(given);
        if (::geteuid() != 0) {
            EXPECT_EQ(refusal,
                      Refused(QStringLiteral("/"), "it belongs to another user. Choose a folder of your own."));
            continue;
        }
        ASSERT_EQ(refusal.toStdString(), "");
        const TExportFolder folder(given);
        EXPECT_EQ(folder.Path(), QStringLiteral("/"));
        EXPECT_EQ(folder.FilePath(QStringLiteral("content.html")), QStringLiteral("/content.html"));
    }
}

// Started with its standard input closed, the program gets descriptor 0 for the next thing it opens: the export
// folder itself, or the first new file in it.
TEST_F(ExportFolderTest, DescriptorZeroServesAsFolderAndAsNewFile)
{
    {
        const TClosedStandardInput closed;
        const TExportFolder folder(Made(QStringLiteral("opened"), 0700));
        EXPECT_TRUE(TClosedStandardInput::Taken()) << "the folder was not opened as descriptor 0";
        folder.Write(QStringLiteral("page"), QByteArray("in opened"), TExportDurability::Cached);
    }
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("opened/page"))), QByteArray("in opened"));

    const TExportFolder folder(Made(QStringLiteral("export"), 0700));
    {
        const TClosedStandardInput closed;
        folder.Write(QStringLiteral("page"), QByteArray("written"), TExportDurability::Cached);
        EXPECT_FALSE(TClosedStandardInput::Taken()) << "the file was left open";
    }
    EXPECT_EQ(ReadFile(folder.FilePath(QStringLiteral("page"))), QByteArray("written"));
}

TEST_F(ExportFolderTest, ALinkIsJudgedByTheFolderItLeadsTo)
{
    const TScopedGroupFacts facts(TScopedGroupFacts::Private);
    const QString open = Made(QStringLiteral("open"), 0777);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(open, link));
    EXPECT_EQ(Refusal(link + QLatin1Char('/')),
              Refused(link, "any other user may write in it. To change that: chmod o-w ") + link);

    const QString file = dir.filePath(QStringLiteral("file"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString fileLink = dir.filePath(QStringLiteral("file-link"));
    ASSERT_TRUE(QFile::link(file, fileLink));
    for (const QString& path : {file, fileLink}) {
        EXPECT_EQ(Refusal(path), Refused(path, "it is no folder. Move it aside or choose another folder."))
            << path.toStdString();
    }
}

TEST_F(ExportFolderTest, ALinkOrAFolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser can give a link or folder to another user";
    }
    const QString theirs = Made(QStringLiteral("theirs"), 0700);
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    const QString toTheirs = dir.filePath(QStringLiteral("to-theirs"));
    ASSERT_TRUE(QFile::link(theirs, toTheirs));
    for (const QString& path : {theirs, toTheirs}) {
        EXPECT_EQ(Refusal(path), Refused(path, "it belongs to another user. Choose a folder of your own."))
            << path.toStdString();
    }

    const QString mine = Made(QStringLiteral("mine"), 0700);
    const QString theirLink = dir.filePath(QStringLiteral("their-link"));
    ASSERT_TRUE(QFile::link(mine, theirLink));
    ASSERT_EQ(::lchown(QFile::encodeName(theirLink).constData(), 65534, 65534), 0);
    EXPECT_EQ(Refusal(theirLink),
              Refused(theirLink, "it is a link of another user. Remove the link or choose another folder."));
}
