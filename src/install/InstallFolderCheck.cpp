#include "install/InstallFolderCheck.h"

#include "install/FolderSafety.h"
#include "tables/TextRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool HasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// An absolute path without "." or ".." parts: what root's scripts name is what the user chose.
bool IsPlainParent(const QString &parent)
{
    if (!QDir::isAbsolutePath(parent) || HasControlCharacter(parent))
        return false;
    for (const QString &part : parent.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// The version record that every installation leaves in its folder, in a folder and record that
// only the trusted owner could have written.
bool HoldsVersionRecord(const QString &folder, unsigned trustedOwner)
{
    QFile record(folder + QStringLiteral("/Versions.ini"));
    const QFileInfo info(record.fileName());
    const auto trusted = [trustedOwner](const QFileInfo &file) {
        return file.ownerId() == 0 || file.ownerId() == trustedOwner;
    };
    return info.isFile() && !info.isSymLink() && trusted(info) && trusted(QFileInfo(folder))
        && record.open(QIODevice::ReadOnly) && record.read(7) == "Cuebox=";
}

} // namespace

int InstallFolderProblem(const QString &parent, const QString &name, const QString &previousDir, unsigned trustedOwner)
{
    if (name.isEmpty())
        return TextNameEmpty;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return TextNameDots;
    if (name.contains(QLatin1Char('/')) || HasControlCharacter(name) || !IsPlainParent(parent))
        return TextNameCharacters;
    const QString folder = parent + name;
    if (!IsTrustedPath(folder, trustedOwner))
        return TextFolderOpenToOthers;
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink())
        return 0;
    if (info.isSymLink() || !info.isDir())
        return TextFolderTaken;
    if (QDir::cleanPath(folder) == QDir::cleanPath(previousDir))
        return 0;
    // A folder that cannot be listed may hold anything.
    if (!info.isReadable() || !info.isExecutable())
        return TextFolderTaken;
    if (QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return 0;
    return HoldsVersionRecord(folder, trustedOwner) ? 0 : TextFolderTaken;
}
