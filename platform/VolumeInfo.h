#pragma once

#include <QString>

// Drive type numbers, as the system counts kinds of volumes.
enum TDriveType : int
{
    DriveUnknown = 0,
    DriveNoRootDir = 1,
    DriveRemovable = 2,
    DriveFixed = 3,
    DriveRemote = 4,
    DriveCdRom = 5,
    DriveRamDisk = 6,
};

// What is known about the volume that holds a path. Every field keeps its zero or empty value when the
// system could not tell it, so that two queries of one volume give the same answer either way.
struct TVolumeInfo
{
    QString MountPoint;         // where the volume is mounted; empty when it was not found
    QString FileSystemName;     // the file-system type, such as "ext4"
    quint32 MaxComponentLength; // longest file name the volume takes
    quint32 SerialNumber;       // the file-system id the kernel reports (folded to 32 bits)
    quint64 TotalBytes;         // the volume's size
    int DriveType;              // a TDriveType
    QString VolumeId;           // fixed for the life of the file system (see VolumeIdOf)
};

// The volume that holds path; when path does not exist, the volume of its nearest existing parent folder.
TVolumeInfo GetVolumeInfo(const QString& path);

// The lasting identity of a mounted file system, as "uuid:", "fsid:" or "source:" followed by its value.
// The reported size and, on many file systems, the kernel's file-system id change during a file system's life,
// so neither serves. In order of preference:
// - ext2/3/4, btrfs, ZFS: "fsid:" with the kernel's id, which these file systems derive from their own UUID
//   (ZFS: from the dataset's guid) and which needs no access to /dev.
// - every other file system on a block device (XFS, f2fs, the FAT family, NTFS, exFAT, ...), whose kernel id
//   is the device number and can change between boots: "uuid:" with the name under which byUuidFolder
//   (/dev/disk/by-uuid) lists the device, matched by path or by device number.
// - everything else (network shares, tmpfs, a device the folder does not list): "source:" with the mount
//   source (the share or device) and the mount point, which stay as they are while the mount is set up the
//   same way.
QString VolumeIdOf(const QString& fileSystem, quint64 kernelId, const QString& source, const QString& mountPoint,
                   const QString& deviceNumber, const QString& byUuidFolder);

// The drive type number of a file-system type name.
int DriveTypeOfFileSystem(const QString& fileSystemName);
