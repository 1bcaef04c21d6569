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
    quint32 SerialNumber;       // a number that stays the same for the volume across mounts
    quint64 TotalBytes;         // the volume's size
    int DriveType;              // a TDriveType
};

// The volume that holds path; when path does not exist, the volume of its nearest existing parent folder.
TVolumeInfo GetVolumeInfo(const QString& path);

// The drive type number of a file-system type name.
int DriveTypeOfFileSystem(const QString& fileSystemName);
