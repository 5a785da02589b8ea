/*
 * Decides whether a folder may receive the installation, first by the form of its name and then by
 * what stands there on disk, and answers 0 or the number of the text that tells the user why not.
 */
#include "InstallFolderCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int TextNameEmpty = 800;
constexpr int TextNameDots = 801;
constexpr int TextNameCharacters = 802;
constexpr int TextFolderTaken = 803;

// The version record that every installation leaves in its folder.
bool HoldsVersionRecord(const QString &folder)
{
    QFile record(folder + QStringLiteral("/Versions.ini"));
    // A file shorter than seven bytes yields fewer and does not match.
    return QFileInfo(record.fileName()).isFile() && record.open(QIODevice::ReadOnly)
        && record.read(7) == "Cuebox=";
}

} // namespace

int InstallFolderProblem(const QString &parent, const QString &name, const QString &previousDir)
{
    if (name.isEmpty())
        return TextNameEmpty;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return TextNameDots;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control)
            return TextNameCharacters;
    }
    // The parent must end with "/", as nothing is put between the two.
    const QString folder = parent + name;
    const QFileInfo info(folder);
    // exists() follows links, so a dangling link needs the second test to be noticed.
    if (!info.exists() && !info.isSymLink())
        return 0;
    if (info.isSymLink() || !info.isDir())
        return TextFolderTaken;
    if (QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return 0;
    if (QDir::cleanPath(folder) == QDir::cleanPath(previousDir) || HoldsVersionRecord(folder))
        return 0;
    return TextFolderTaken;
}
