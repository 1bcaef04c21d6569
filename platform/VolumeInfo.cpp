/*
 * Describes the volume holding a path on Linux: its mount point, file-system type, name-length
 * limit, total size, a drive class, a serial number and a volume id. GetVolumeInfo climbs to the
 * nearest existing folder and takes stat and statvfs of it. It then matches that folder's device
 * number against the mounts read from /proc/self/mountinfo. The serial number folds the kernel's
 * file-system id and falls back to a hash of the mount's source and place. VolumeIdOf tries the
 * kernel id for a few file systems, then a by-uuid entry for the source device, then the source
 * and mount point as text.
 */
#include "VolumeInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

namespace
{
// One line of /proc/self/mountinfo.
struct TMount
{
    // Compared with deviceNumberText of the device that stat reports.
    QString DeviceNumber; // "major:minor"
    QString MountPoint;
    QString FileSystem;
    QString Source;
};

// Mount points have blanks and a few other bytes written as octal escapes ("\040").
QString unescaped(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape needs a backslash and three more bytes that read as octal; anything else is
        // copied as it is. Example: a\040b becomes "a b".
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += static_cast<char>(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    // Turns the bytes into text using the local file-name encoding.
    return QFile::decodeName(out);
}

bool parseMount(const QByteArray& line, TMount& mount)
{
    // Fields 2 and 4 are the device number and mount point. A lone "-" ends the optional fields;
    // the file-system type and the source follow it. A blank or short line, such as the empty one
    // after the last newline, is refused.
    const QList<QByteArray> fields = line.split(' ');
    const qsizetype dash = fields.indexOf("-");
    if (fields.size() < 5 || dash < 6 || dash + 2 >= fields.size()) {
        return false;
    }
    mount.DeviceNumber = QString::fromLatin1(fields[2]);
    mount.MountPoint = unescaped(fields[4]);
    mount.FileSystem = QString::fromLatin1(fields[dash + 1]);
    mount.Source = unescaped(fields[dash + 2]);
    return true;
}

bool isUnder(const QString& path, const QString& mountPoint)
{
    // The root mount holds every path. Any other mount must equal the path or be followed in it by
    // "/", so /mnt/a does not hold /mnt/ab.
    return mountPoint == QLatin1String("/") || path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

QList<TMount> readMounts()
{
    QList<TMount> mounts;
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            TMount mount;
            if (parseMount(line, mount)) {
                mounts.append(mount);
            }
        }
    }
    return mounts;
}

// The mount that holds path: the one mounted last at the deepest folder above path (a later mount hides
// an earlier one at the same place), among the mounts of path's device when any of them fits.
TMount findMount(const QString& path, const QString& deviceNumber)
{
    const QList<TMount> mounts = readMounts();
    // The first pass looks only at mounts of the path's own device. Only when none of them holds
    // the path does the second pass consider every mount.
    for (bool sameDevice : {true, false}) {
        const TMount* best = nullptr;
        for (const TMount& mount : mounts) {
            if ((!sameDevice || mount.DeviceNumber == deviceNumber) && isUnder(path, mount.MountPoint) &&
                (!best || mount.MountPoint.size() >= best->MountPoint.size())) {
                best = &mount;
            }
        }
        if (best) {
            return *best;
        }
    }
    // With no match, for example when mountinfo cannot be read, the mount is empty. Its empty file
    // system then gives DriveUnknown.
    return {};
}

QString existingAncestor(const QString& path)
{
    // A relative path is resolved against the current folder, and cleanPath removes "." and ".."
    // parts.
    QFileInfo info(QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path)));
    // Climbs to the parent until something exists, stopping at the root. Example:
    // /home/u/new/file.txt, where only /home/u exists, gives /home/u.
    while (!info.exists() && !info.isRoot() && info.absoluteFilePath() != info.absolutePath()) {
        info = QFileInfo(info.absolutePath());
    }
    const QString canonical = info.canonicalFilePath();
    // The canonical path resolves links. Where it comes out empty, the absolute path is used
    // instead.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// FNV-1a: a fixed hash, the same in every run, for volumes that report no id of their own.
quint32 stableHash(const QString& text)
{
    quint32 hash = 2166136261u;
    for (char byte : text.toUtf8()) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619u;
    }
    return hash;
}

quint32 serialNumberOf(const struct statvfs& fs, const TMount& mount)
{
    // Folds the id to 32 bits by xoring its two halves. A result of zero counts as no id at all.
    const auto id = static_cast<quint64>(fs.f_fsid);
    const auto folded = static_cast<quint32>(id ^ (id >> 32));
    return folded != 0 ? folded : stableHash(mount.Source + QLatin1Char('\n') + mount.MountPoint);
}

QString deviceNumberText(dev_t device)
{
    return QStringLiteral("%1:%2").arg(major(device)).arg(minor(device));
}

// The entry of the folder whose link leads to the device: to the same file, or to a block device with the
// mount's device number (the mount table may name the root device "/dev/root", which exists nowhere).
QString uuidOfDevice(const QString& source, const QString& deviceNumber, const QString& byUuidFolder)
{
    const QString device = QFileInfo(source).canonicalFilePath();
    const QDir folder(byUuidFolder);
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = entry.canonicalFilePath();
        struct stat st = {};
        if (target.isEmpty()) {
            continue;
        }
        // Matches by resolved path, or by the block device's major:minor when the source names no
        // real file.
        if (target == device || (::stat(QFile::encodeName(target).constData(), &st) == 0 && S_ISBLK(st.st_mode) &&
                                 deviceNumberText(st.st_rdev) == deviceNumber)) {
            // The entry's name is returned in lower case.
            return entry.fileName().toLower();
        }
    }
    return QString();
}
} // namespace

QString VolumeIdOf(const QString& fileSystem, quint64 kernelId, const QString& source, const QString& mountPoint,
                   const QString& deviceNumber, const QString& byUuidFolder)
{
    static const QSet<QString> idFromUuid = {QStringLiteral("ext2"), QStringLiteral("ext3"), QStringLiteral("ext4"),
                                             QStringLiteral("btrfs"), QStringLiteral("zfs")};
    // For these file systems a nonzero kernel id names the volume as 16 hex digits. Example: id
    // 0x1234 gives fsid:0000000000001234.
    if (idFromUuid.contains(fileSystem) && kernelId != 0) {
        return QStringLiteral("fsid:%1").arg(kernelId, 16, 16, QLatin1Char('0'));
    }
    // Only a source that is an absolute path can name a device to look up by uuid.
    if (source.startsWith(QLatin1Char('/'))) {
        const QString uuid = uuidOfDevice(source, deviceNumber, byUuidFolder);
        if (!uuid.isEmpty()) {
            return QStringLiteral("uuid:") + uuid;
        }
    }
    // The last resort: the source and the mount point joined by a newline.
    return QStringLiteral("source:") + source + QLatin1Char('\n') + mountPoint;
}

int DriveTypeOfFileSystem(const QString& fileSystemName)
{
    static const QSet<QString> remote = {
        QStringLiteral("nfs"),       QStringLiteral("nfs4"),       QStringLiteral("cifs"),  QStringLiteral("smb3"),
        QStringLiteral("smbfs"),     QStringLiteral("9p"),         QStringLiteral("afs"),   QStringLiteral("ceph"),
        QStringLiteral("glusterfs"), QStringLiteral("fuse.sshfs"), QStringLiteral("davfs"), QStringLiteral("ncpfs")};
    static const QSet<QString> optical = {QStringLiteral("iso9660"), QStringLiteral("udf")};
    static const QSet<QString> memory = {QStringLiteral("tmpfs"), QStringLiteral("ramfs")};
    // An empty name, as from an unmatched mount, is DriveUnknown. Other names are tested as
    // remote, then optical, then memory, and whatever is left is DriveFixed.
    if (fileSystemName.isEmpty()) {
        return DriveUnknown;
    }
    if (remote.contains(fileSystemName)) {
        return DriveRemote;
    }
    if (optical.contains(fileSystemName)) {
        return DriveCdRom;
    }
    return memory.contains(fileSystemName) ? DriveRamDisk : DriveFixed;
}

TVolumeInfo GetVolumeInfo(const QString& path)
{
    // If stat or statvfs fails, the result keeps these values: empty texts, zeros and
    // DriveNoRootDir.
    TVolumeInfo info{QString(), QString(), 0, 0, 0, DriveNoRootDir, QString()};
    const QString place = existingAncestor(path);
    const QByteArray native = QFile::encodeName(place);
    struct stat st = {};
    struct statvfs fs = {};
    if (::stat(native.constData(), &st) != 0 || ::statvfs(native.constData(), &fs) != 0) {
        return info;
    }
    const QString deviceNumber = deviceNumberText(st.st_dev);
    const TMount mount = findMount(place, deviceNumber);
    info.MountPoint = mount.MountPoint;
    info.FileSystemName = mount.FileSystem;
    info.MaxComponentLength = static_cast<quint32>(fs.f_namemax);
    info.SerialNumber = serialNumberOf(fs, mount);
    // f_blocks counts units of f_frsize. Example: 1000 blocks of 4096 bytes give 4096000 bytes.
    info.TotalBytes = static_cast<quint64>(fs.f_blocks) * fs.f_frsize;
    info.DriveType = DriveTypeOfFileSystem(mount.FileSystem);
    // The mount's own device number is passed, the one the uuid match compares with.
    info.VolumeId = VolumeIdOf(mount.FileSystem, static_cast<quint64>(fs.f_fsid), mount.Source, mount.MountPoint,
                               mount.DeviceNumber, QStringLiteral("/dev/disk/by-uuid"));
    return info;
}
