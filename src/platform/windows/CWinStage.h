#pragma once

#include <QString>

#include <functional>

class CWinSystem;
class QFileInfo;

// The new installation put together beside the earlier one, on the same volume, and the switch to
// it. The stage "<parent>/.HxStage.<Brand>" holds each package unpacked alone under
// "pkg/<package>", the new tree under "new/<name>" and, during the switch, the earlier tree under
// "old/<name>". Its journal "switch" names the installation folder (and the folder an installation
// moves from, on its own line) and lives exactly as long as the switch may need undoing, so that a
// run killed in the middle is undone by the next one. A folder moved from goes aside into the
// stage beside it, on its own volume, whose journal names the installation folder.
class CWinStage
{
public:
    CWinStage(CWinSystem &system, const QString &installDir);

    QString NewTree() const;
    QString PackageFolder(const QString &package) const;

    // A fresh stage with nothing in it; false when it could not be made, or when it still holds
    // a switch that could not be undone.
    bool Create();
    // Copies the entries of the earlier installation's folder (the installation folder itself, or
    // the one it moves from) that keep accepts into the new tree, whole; false when anything could
    // not be copied, or is a link or junction, which is never followed.
    bool CopyEarlierTree(const QString &earlier, const std::function<bool(const QFileInfo &entry)> &keep);
    // Moves what the package unpacked into the new tree; its files replace those of the same name.
    bool MergePackage(const QString &package);
    // Earlier tree aside, new tree in place and, when given, the folder moved from aside; on any
    // failure everything is back in place.
    bool Switch(const QString &movedFrom = QString());
    // Undoes a switch that the journal shows unfinished, then removes the stage; false when
    // something of it is left, the journal included if the undo failed.
    bool Recover();

    // Removes a file, or a folder with everything in it; a link or junction is removed itself and
    // never followed, and a read-only file is made writable first.
    static bool RemoveTree(const QString &path);

private:
    QString Journal() const;
    // Where the switch puts the folder aside, in the stage beside it.
    QString Aside(const QString &folder) const;
    bool Undo(const QString &installDir, const QString &movedFrom);
    bool CopyFolder(const QString &from, const QString &to, const std::function<bool(const QFileInfo &entry)> &keep);
    bool MergeFolder(const QString &from, const QString &to);

    CWinSystem &m_system;
    QString m_installDir;
    QString m_folder;
};
