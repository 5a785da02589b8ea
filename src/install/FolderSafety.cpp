#include "install/FolderSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The group whose members administer the system: root's, and on macOS also "admin" (80), which
// owns /Applications and may write there.
bool IsAdministratorGroup(gid_t group)
{
#ifdef Q_OS_MACOS
    return group == 0 || group == 80;
#else
    return group == 0;
#endif
}

bool IsTrustedFolder(const struct stat &info, unsigned trustedOwner)
{
    const bool sticky = (info.st_mode & S_ISVTX) != 0;
    if (info.st_uid != 0 && info.st_uid != trustedOwner)
        return false;
    if ((info.st_mode & S_IWOTH) && !(sticky && info.st_uid == 0))
        return false;
    return !(info.st_mode & S_IWGRP) || IsAdministratorGroup(info.st_gid) || (sticky && info.st_uid == 0);
}

// Each existing folder from the root down to path; a link on the way is judged by the folder that
// holds it (only its owner can change it) and followed by the resolved path.
bool IsTrustedChain(const QString &path, unsigned trustedOwner)
{
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString prefix;
    struct stat info;
    if (::lstat("/", &info) != 0 || !IsTrustedFolder(info, trustedOwner))
        return false;
    for (const QString &part : parts) {
        prefix += QLatin1Char('/') + part;
        if (::lstat(QFile::encodeName(prefix).constData(), &info) != 0)
            return true; // what does not exist yet is made by root
        if (S_ISLNK(info.st_mode))
            continue;
        // What stands at the end itself is judged by the caller; only folders lead further.
        if (!S_ISDIR(info.st_mode))
            return prefix.size() == QDir::cleanPath(path).size();
        if (!IsTrustedFolder(info, trustedOwner))
            return false;
    }
    return true;
}
#endif

} // namespace

bool IsTrustedPath(const QString &path, unsigned trustedOwner)
{
#ifdef Q_OS_UNIX
    if (!QDir::isAbsolutePath(path) || !IsTrustedChain(path, trustedOwner))
        return false;
    // The deepest existing folder with its links resolved.
    QString existing = QDir::cleanPath(path);
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/"))
        existing = QFileInfo(existing).absolutePath();
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    return !resolved.isEmpty() && (resolved == existing || IsTrustedChain(resolved, trustedOwner));
#else
    Q_UNUSED(path)
    Q_UNUSED(trustedOwner)
    return true;
#endif
}
