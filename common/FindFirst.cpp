/*
 * Walks one folder with opendir/readdir, matches each entry name against the pattern's wildcards
 * and fills a TSearchRec from stat. FileFind calls step() repeatedly and filters the entries by
 * file or folder kind. step opens the folder on its first call and then keeps reading the same
 * stream. Once the stream is exhausted, the handle is dropped and later calls return false; a
 * failed open is tried again on the next call.
 */
#include "FindFirst.h"

#include "WildcardMatch.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

struct TFindFirst::TSearchHandle
{
    DIR* Dir = nullptr;
    QByteArray Folder;
    QString Pattern;
    ~TSearchHandle()
    {
        if (Dir) {
            ::closedir(Dir);
        }
    }
};

namespace
{
std::uint32_t attributesOf(const struct stat& st, const QByteArray& name)
{
    std::uint32_t attr = 0;
    if (S_ISDIR(st.st_mode)) {
        attr |= faDirectory;
    } else {
        attr |= faArchive;
    }
    if ((st.st_mode & S_IWUSR) == 0) {
        attr |= faReadOnly;
    }
    if (name.startsWith('.') && name != "." && name != "..") {
        attr |= faHidden;
    }
    return attr;
}
} // namespace

TFindFirst::TFindFirst(const QString& findPath, bool findFile, bool findDir)
    : FFindPath(findPath), FFindFile(findFile), FFindDir(findDir), FFindAll(findFile && findDir)
{
}

TFindFirst::~TFindFirst() = default;

bool TFindFirst::step()
{
    if (!FFirstFind) {
        const QByteArray path = QFile::encodeName(FFindPath);
        const qsizetype slash = path.lastIndexOf('/');
        auto handle = std::make_unique<TSearchHandle>();
        handle->Folder = slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : path.left(slash));
        handle->Pattern = QFile::decodeName(path.mid(slash + 1));
        // The Windows pattern "*.*" matches names without a dot as well.
        if (handle->Pattern == QStringLiteral("*.*")) {
            handle->Pattern = QStringLiteral("*");
        }
        // An empty pattern, as from a path ending in a slash, opens nothing and fails the search.
        handle->Dir = handle->Pattern.isEmpty() ? nullptr : ::opendir(handle->Folder.constData());
        if (!handle->Dir) {
            return false;
        }
        FHandle = std::move(handle);
        FFirstFind = true;
    }
    if (!FHandle) {
        return false;
    }
    while (const dirent* entry = ::readdir(FHandle->Dir)) {
        const QByteArray name(entry->d_name);
        if (!WildcardMatch(FHandle->Pattern, QFile::decodeName(name))) {
            continue;
        }
        // Each match is stat'ed by its full path, so a symbolic link reports its target, and an
        // entry that cannot be stat'ed is skipped.
        const QByteArray full = FHandle->Folder + (FHandle->Folder.endsWith('/') ? "" : "/") + name;
        struct stat st
        {
        };
        if (::stat(full.constData(), &st) != 0) {
            continue;
        }
        FSR.Name = QFile::decodeName(name);
        FSR.Attr = attributesOf(st, name);
        // Folders report size 0 whatever stat says.
        FSR.Size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
        FSR.Time = static_cast<std::int64_t>(st.st_mtim.tv_sec);
        return true;
    }
    FHandle.reset();
    return false;
}

bool TFindFirst::FileFind()
{
    for (;;) {
        if (!step()) {
            return false;
        }
        const bool isDir = SearchIsDir();
        // When folders are wanted, "." and ".." are skipped; once both are counted, FFoundTop ends
        // this name test for the rest of the walk. When folders are not wanted, the kind filter
        // below drops them.
        if (!FFoundTop && FFindDir && isDir && (FSR.Name == QStringLiteral(".") || FSR.Name == QStringLiteral(".."))) {
            ++FFoundTopCount;
            FFoundTop = FFoundTopCount == 2;
            continue;
        }
        if (FFindAll) {
            return true;
        }
        if ((!isDir && !FFindFile) || (isDir && !FFindDir)) {
            continue;
        }
        return true;
    }
}

bool TFindFirst::SearchType(std::uint32_t attr) const
{
    return (FSR.Attr & attr) != 0;
}

bool TFindFirst::SearchIsDir() const
{
    return SearchType(faDirectory);
}

TDateTime TFindFirst::SearchDateTime() const
{
    return UnixToLocalDateTime(FSR.Time);
}
