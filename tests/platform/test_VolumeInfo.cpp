/*
 * Checks GetVolumeInfo, which describes the volume a path lies on, and two functions it relies on.
 * DriveTypeOfFileSystem maps a file-system name to a drive type, and VolumeIdOf builds a lasting
 * identifier for a volume. Whole TVolumeInfo values are compared with a local operator== on seven
 * fields. The paths probed are a temporary folder, /proc and a device tree built in a temporary
 * folder. Every path on one volume, even one not yet created, must give the same answer.
 */
#include "VolumeInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
bool operator==(const TVolumeInfo& a, const TVolumeInfo& b)
{
    // Equal only when mount point, file-system name, component length, serial number, total size,
    // drive type and volume id all match.
    return a.MountPoint == b.MountPoint && a.FileSystemName == b.FileSystemName &&
           a.MaxComponentLength == b.MaxComponentLength && a.SerialNumber == b.SerialNumber &&
           a.TotalBytes == b.TotalBytes && a.DriveType == b.DriveType && a.VolumeId == b.VolumeId;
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
    EXPECT_FALSE(folder.VolumeId.isEmpty());
    // A second call on the same folder must agree, so each compared field has to be the same from
    // call to call.
    EXPECT_TRUE(GetVolumeInfo(dir.path()) == folder);
    // A file that does not exist yet lies on the volume of its folder.
    EXPECT_TRUE(GetVolumeInfo(dir.filePath(QStringLiteral("not/yet/there.account"))) == folder);
    // A missing relative path is taken against the current folder, so it must give that folder's
    // volume.
    EXPECT_TRUE(GetVolumeInfo(QStringLiteral("relative-missing")) == GetVolumeInfo(QDir::currentPath()));
}

TEST(VolumeInfo, AnotherVolumeGivesAnotherAnswer)
{
    QTemporaryDir dir;
    const TVolumeInfo proc = GetVolumeInfo(QStringLiteral("/proc/self"));
    EXPECT_EQ(proc.FileSystemName, QStringLiteral("proc"));
    EXPECT_EQ(proc.MountPoint, QStringLiteral("/proc"));
    // /proc is a proc mount of its own, so its answer must differ from that of the temporary
    // folder's volume.
    EXPECT_FALSE(GetVolumeInfo(dir.path()) == proc);
}

TEST(VolumeInfo, DriveTypeFollowsTheFileSystemKind)
{
    struct Case
    {
        const char* fileSystem;
        int type;
    };
    // Disk file systems map to DriveFixed, network ones to DriveRemote, iso9660 to DriveCdRom and
    // tmpfs to DriveRamDisk; an empty name gives DriveUnknown.
    const Case cases[] = {{"ext4", DriveFixed},  {"btrfs", DriveFixed},   {"nfs4", DriveRemote},
                          {"cifs", DriveRemote}, {"iso9660", DriveCdRom}, {"tmpfs", DriveRamDisk},
                          {"", DriveUnknown}};
    for (const Case& c : cases) {
        EXPECT_EQ(DriveTypeOfFileSystem(QString::fromUtf8(c.fileSystem)), c.type) << c.fileSystem;
    }
}

TEST(VolumeInfo, VolumeIdStaysWhenFilesAreWritten)
{
    QTemporaryDir dir;
    const QString before = GetVolumeInfo(dir.path()).VolumeId;
    QFile file(dir.filePath(QStringLiteral("grows")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Writes 4 MiB (4 << 20 bytes); the volume id must stay the same both for the folder and for
    // the new file in it.
    file.write(QByteArray(4 << 20, 'x'));
    file.close();
    EXPECT_EQ(GetVolumeInfo(dir.path()).VolumeId, before);
    EXPECT_EQ(GetVolumeInfo(file.fileName()).VolumeId, before);
}

TEST(VolumeInfo, VolumeIdComesFromTheLastingSourceOfEachFileSystem)
{
    // A stand-in for /dev: a device behind a mapper link, listed by UUID, and one that is not listed.
    QTemporaryDir dev;
    // dm-0 is a plain file, mapper/vg-home links to it, disk/by-uuid/4F2A-11C0 also links to it,
    // and sdz9 has no by-uuid entry.
    QDir(dev.path()).mkpath(QStringLiteral("disk/by-uuid"));
    QDir(dev.path()).mkpath(QStringLiteral("mapper"));
    QFile(dev.filePath(QStringLiteral("dm-0"))).open(QIODevice::WriteOnly);
    QFile(dev.filePath(QStringLiteral("sdz9"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(QStringLiteral("../dm-0"), dev.filePath(QStringLiteral("mapper/vg-home"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("../../dm-0"), dev.filePath(QStringLiteral("disk/by-uuid/4F2A-11C0"))));
    const QString byUuid = dev.filePath(QStringLiteral("disk/by-uuid"));
    const QString mapped = dev.filePath(QStringLiteral("mapper/vg-home"));
    const QString unlisted = dev.filePath(QStringLiteral("sdz9"));
    struct Case
    {
        QString fileSystem;
        quint64 kernelId;
        QString source;
        QString expected;
    };
    // The arguments are the file-system name, the kernel's id, the mount source, the mount point
    // "/m", a fixed "0:0" and the by-uuid folder. For ext4, btrfs and zfs a nonzero kernel id
    // becomes fsid: with 16 lower-case hex digits, so 0x1234abcd gives fsid:000000001234abcd.
    const Case cases[] = {
        {QStringLiteral("ext4"), 0x1234abcdull, mapped, QStringLiteral("fsid:000000001234abcd")},
        {QStringLiteral("btrfs"), 0xfedcba9876543210ull, mapped, QStringLiteral("fsid:fedcba9876543210")},
        {QStringLiteral("zfs"), 7, QStringLiteral("tank/home"), QStringLiteral("fsid:0000000000000007")},
        // The kernel's id of these is the device number: the UUID is taken, whatever the id.
        {QStringLiteral("xfs"), 0x10300, mapped, QStringLiteral("uuid:4f2a-11c0")},
        {QStringLiteral("vfat"), 0x10301, mapped, QStringLiteral("uuid:4f2a-11c0")},
        {QStringLiteral("ext4"), 0, mapped, QStringLiteral("uuid:4f2a-11c0")},
        {QStringLiteral("f2fs"), 0x10302, unlisted, QStringLiteral("source:") + unlisted + QStringLiteral("\n/m")},
        {QStringLiteral("nfs4"), 0x2a, QStringLiteral("server:/export"), QStringLiteral("source:server:/export\n/m")},
        {QStringLiteral("tmpfs"), 0, QStringLiteral("tmpfs"), QStringLiteral("source:tmpfs\n/m")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VolumeIdOf(c.fileSystem, c.kernelId, c.source, QStringLiteral("/m"), QStringLiteral("0:0"), byUuid),
                  c.expected)
            << c.fileSystem.toStdString();
    }
    // When the by-uuid folder does not exist, xfs cannot take a UUID and falls back to the source
    // form, whatever its kernel id.
    EXPECT_EQ(VolumeIdOf(QStringLiteral("xfs"), 1, mapped, QStringLiteral("/m"), QStringLiteral("0:0"),
                         dev.filePath(QStringLiteral("missing"))),
              QStringLiteral("source:") + mapped + QStringLiteral("\n/m"));
}
