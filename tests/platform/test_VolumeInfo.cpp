#include "VolumeInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
bool operator==(const TVolumeInfo& a, const TVolumeInfo& b)
{
    return a.MountPoint == b.MountPoint && a.FileSystemName == b.FileSystemName &&
           a.MaxComponentLength == b.MaxComponentLength && a.SerialNumber == b.SerialNumber &&
           a.TotalBytes == b.TotalBytes && a.DriveType == b.DriveType;
}
} // namespace

TEST(VolumeInfo, OneVolumeGivesTheSameAnswerForEveryPathOnIt)
{
    QTemporaryDir dir;
    const TVolumeInfo folder = GetVolumeInfo(dir.path());
    EXPECT_FALSE(folder.FileSystemName.isEmpty());
    EXPECT_FALSE(folder.MountPoint.isEmpty());
    EXPECT_GT(folder.MaxComponentLength, 0u);
    EXPECT_GT(folder.TotalBytes, 0u);
    EXPECT_TRUE(GetVolumeInfo(dir.path()) == folder);
    // A file that does not exist yet lies on the volume of its folder.
    EXPECT_TRUE(GetVolumeInfo(dir.filePath(QStringLiteral("not/yet/there.account"))) == folder);
    EXPECT_TRUE(GetVolumeInfo(QStringLiteral("relative-missing")) == GetVolumeInfo(QDir::currentPath()));
}

TEST(VolumeInfo, AnotherVolumeGivesAnotherAnswer)
{
    QTemporaryDir dir;
    const TVolumeInfo proc = GetVolumeInfo(QStringLiteral("/proc/self"));
    EXPECT_EQ(proc.FileSystemName, QStringLiteral("proc"));
    EXPECT_EQ(proc.MountPoint, QStringLiteral("/proc"));
    EXPECT_FALSE(GetVolumeInfo(dir.path()) == proc);
}

TEST(VolumeInfo, DriveTypeFollowsTheFileSystemKind)
{
    struct Case
    {
        const char* fileSystem;
        int type;
    };
    const Case cases[] = {{"ext4", DriveFixed},  {"btrfs", DriveFixed},   {"nfs4", DriveRemote},
                          {"cifs", DriveRemote}, {"iso9660", DriveCdRom}, {"tmpfs", DriveRamDisk},
                          {"", DriveUnknown}};
    for (const Case& c : cases) {
        EXPECT_EQ(DriveTypeOfFileSystem(QString::fromUtf8(c.fileSystem)), c.type) << c.fileSystem;
    }
}
