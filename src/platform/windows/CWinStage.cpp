#include "platform/windows/CWinStage.h"

#include "platform/windows/WindowsLog.h"
#include "platform/windows/WinSystem.h"
#include "state/SetupState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr QDir::Filters EveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

std::wstring Native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString Name(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// A shell link (".lnk") is an ordinary file, though Qt names it a link too.
bool IsLink(const QFileInfo &entry)
{
    return (entry.isSymLink() && !entry.isShortcut()) || entry.isJunction();
}

bool Exists(const QFileInfo &entry)
{
    return entry.exists() || entry.isSymLink();
}

// The file holds exactly text, or is not there.
bool WriteWhole(const QString &path, const QString &text)
{
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

CWinStage::CWinStage(CWinSystem &system, const QString &installDir)
    : m_system(system)
    , m_installDir(installDir)
{
    const int slash = installDir.lastIndexOf(QLatin1Char('/'));
    m_folder = (slash < 0 ? installDir : installDir.left(slash)) + QStringLiteral("/.HxStage.") + g_brandTitle;
}

QString CWinStage::NewTree() const
{
    return m_folder + QStringLiteral("/new/") + Name(m_installDir);
}

QString CWinStage::PackageFolder(const QString &package) const
{
    return m_folder + QStringLiteral("/pkg/") + package;
}

QString CWinStage::Journal() const
{
    return m_folder + QStringLiteral("/switch");
}

bool CWinStage::Create()
{
    // Whatever an earlier run left is gone before anything is put together; a switch it could not
    // undo is never thrown away.
    if (!Recover())
        return false;
    QDir root;
    return root.mkdir(m_folder) && root.mkdir(m_folder + QStringLiteral("/pkg")) && root.mkdir(m_folder + QStringLiteral("/new"))
        && root.mkdir(m_folder + QStringLiteral("/old"));
}

bool CWinStage::CopyEarlierTree(const QString &earlier, const std::function<bool(const QFileInfo &entry)> &keep)
{
    if (!QDir().mkdir(NewTree()))
        return false;
    const QFileInfo folder(earlier);
    if (!Exists(folder))
        return true;
    return !IsLink(folder) && folder.isDir() && CopyFolder(earlier, NewTree(), keep);
}

bool CWinStage::CopyFolder(const QString &from, const QString &to,
                           const std::function<bool(const QFileInfo &entry)> &keep)
{
    const QFileInfoList entries = QDir(from).entryInfoList(EveryEntry, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (keep && !keep(entry))
            continue;
        // The installer runs with administrator rights: what a link leads to is not its to copy.
        if (IsLink(entry))
            return false;
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() && !entry.isShortcut()) {
            if (!QDir().mkdir(target) || !CopyFolder(entry.filePath(), target, nullptr))
                return false;
        } else if (!m_system.CopyReplacing(Native(entry.filePath()), Native(target))) {
            return false;
        }
    }
    return true;
}

bool CWinStage::MergePackage(const QString &package)
{
    return MergeFolder(PackageFolder(package), NewTree()) && RemoveTree(PackageFolder(package));
}

bool CWinStage::MergeFolder(const QString &from, const QString &to)
{
    const QFileInfoList entries = QDir(from).entryInfoList(EveryEntry, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        const QFileInfo existing(target);
        if (entry.isDir() && existing.isDir() && !IsLink(existing)) {
            if (!MergeFolder(entry.filePath(), target))
                return false;
            continue;
        }
        // Both lie in the stage: the move is a rename within one folder tree.
        if ((Exists(existing) && !RemoveTree(target)) || !QDir().rename(entry.filePath(), target))
            return false;
    }
    return true;
}

QString CWinStage::Aside(const QString &folder) const
{
    return CWinStage(m_system, folder).m_folder + QStringLiteral("/old/") + Name(folder);
}

bool CWinStage::Switch(const QString &movedFrom)
{
    // A folder moved to is there before the switch, so that the way back leaves it as it was.
    if (!Exists(QFileInfo(m_installDir)) && !QDir().mkdir(m_installDir))
        return false;
    CWinStage away(m_system, movedFrom.isEmpty() ? m_installDir : movedFrom);
    const bool ownAway = away.m_folder != m_folder;
    if (ownAway && !away.Create())
        return false;
    // The way back is written down before the first rename; the stage beside the folder moved from
    // says where to find it.
    bool switched = WriteWhole(Journal(), movedFrom.isEmpty() ? m_installDir : m_installDir + QLatin1Char('\n') + movedFrom);
    if (switched && ownAway)
        switched = WriteWhole(away.Journal(), m_installDir);
    if (!QFileInfo::exists(Journal()))
        return false;
    switched = switched && m_system.MoveFolder(Native(m_installDir), Native(Aside(m_installDir)))
        && m_system.MoveFolder(Native(NewTree()), Native(m_installDir))
        && (movedFrom.isEmpty() || m_system.MoveFolder(Native(movedFrom), Native(Aside(movedFrom))));
    // The journal's removal is the moment the new installation counts as in place.
    if (switched && QFile::remove(Journal())) {
        if (ownAway)
            QFile::remove(away.Journal());
        return true;
    }
    if (!Undo(m_installDir, movedFrom))
        qCWarning(lcWindows, "the earlier installation in %s could not be put back; the next run tries again",
                  qPrintable(m_installDir));
    return false;
}

bool CWinStage::Undo(const QString &installDir, const QString &movedFrom)
{
    if (!movedFrom.isEmpty()) {
        // The folder moved from comes back first: it is the earlier installation.
        const QString aside = Aside(movedFrom);
        if (Exists(QFileInfo(aside))
            && (Exists(QFileInfo(movedFrom)) || !m_system.MoveFolder(Native(aside), Native(movedFrom))))
            return false;
        const CWinStage away(m_system, movedFrom);
        if (away.m_folder != m_folder && QFileInfo::exists(away.Journal()) && !QFile::remove(away.Journal()))
            return false;
    }
    const QString earlier = Aside(installDir);
    if (Exists(QFileInfo(earlier))) {
        // Whatever stands in the folder now is the new tree, which goes back where it came from.
        if (Exists(QFileInfo(installDir))
            && !m_system.MoveFolder(Native(installDir), Native(m_folder + QStringLiteral("/new/") + Name(installDir))))
            return false;
        if (!m_system.MoveFolder(Native(earlier), Native(installDir)))
            return false;
    }
    // Kept until everything is back, so that a run killed meanwhile is undone by the next one.
    return QFile::remove(Journal());
}

bool CWinStage::Recover()
{
    const QFileInfo folder(m_folder);
    if (!Exists(folder))
        return true;
    QFile journal(Journal());
    if (journal.exists()) {
        // The folder that was being switched, which may be another one below the same parent, and
        // the folder it moved from.
        if (!journal.open(QIODevice::ReadOnly))
            return false;
        const QStringList lines = QString::fromUtf8(journal.readAll()).split(QLatin1Char('\n'));
        journal.close();
        const QString installDir = lines.value(0);
        if (installDir.isEmpty())
            return false;
        CWinStage master(m_system, installDir);
        if (master.m_folder != m_folder) {
            // This stage holds a folder moved from: the switch is undone from its own journal, or,
            // when that is gone, was complete and what waits here goes.
            if (!master.Recover() || !QFile::remove(Journal()))
                return false;
        } else if (!Undo(installDir, lines.value(1))) {
            return false;
        }
    }
    return RemoveTree(m_folder);
}

bool CWinStage::RemoveTree(const QString &path)
{
    const QFileInfo entry(path);
    if (!Exists(entry))
        return true;
    if (entry.isDir() && !IsLink(entry) && !entry.isShortcut()) {
        bool removed = true;
        const QFileInfoList entries = QDir(path).entryInfoList(EveryEntry);
        for (const QFileInfo &inner : entries)
            removed = RemoveTree(inner.filePath()) && removed;
        return removed && QDir().rmdir(path);
    }
    // A junction or a link to a folder goes as a folder does, without what it leads to.
    if (QFile::remove(path) || QDir().rmdir(path))
        return true;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner) && QFile::remove(path);
}
