#pragma once

#include "platform/unix/UnixScripts.h"

#include <QList>
#include <QString>
#include <QStringList>

// The scripts with which root replaces an installation in one step. Everything new is first put
// together in stage folders that root makes beside each place it replaces ("<folder>/.HxStage.<Brand>",
// on the same file system, closed to everybody else): "new" holds what comes, "old" what goes.
// The switch then renames, place by place, after writing a journal that undoes it; the earlier
// state is removed only once the switch is over.

// The stage folder of the places inside folder.
QString StageFolder(const QString &folder);
// Where the place at path waits in its stage ("new") until the switch.
QString StagedPath(const QString &path);

// A package that root unpacks into the stage beside the installation: the downloaded file (in a
// folder that only the user and root can change) and its file name.
struct StagedPackage
{
    QString path;
    QString name;
};

// What every staged installation puts together, whatever else its platform stages beside it.
struct TreeStaging
{
    // The installation folder, and the folder of generated files (version record, install log and
    // the platform's own) that the user wrote.
    QString inst;
    QString generated;
    // The earlier installation that the new tree starts from: inst itself, or the folder it moves from.
    QString earlier;
    // The folder the installation moves away from, removed by the switch; empty when it stays.
    QString movedFrom;
    // The install log.
    QString log;
    // Whether the tree is part of this run.
    bool tree = false;
};

// One place the switch changes: replaced by what waits in its stage's "new" folder, or, when
// nothing is staged for it, only removed.
struct SwitchEntry
{
    QString destination;
    bool staged;
};

// The lines of an assembly script that start the new tree "$tree" from the earlier installation
// where that is a folder, and empty otherwise.
QStringList TreeStartLines(const TreeStaging &staging, ScriptDialect dialect);

// Makes the installation's stage fresh (with "pkg", "new" and "old"), then unpacks each package
// into "pkg/<name>" and refuses anything but plain files and folders there, and any set-ID bit. Prints the name of each package that it could not unpack.
QString UnpackScript(const QString &inst, const QList<StagedPackage> &packages, ScriptDialect dialect);

// Writes the journal, renames every place in order (the earlier one into "old", the staged one
// into place), and when all went well removes the journal and the stage folders; otherwise it
// undoes what it did from the journal and ends with status 1. afterwards: shell lines run once the
// switch is over (a failure there loses nothing). killAfter: a test's way of killing the run after
// that many renames (the processes given and the script itself); negative in real runs.
QString SwitchScript(const QList<SwitchEntry> &entries, const QString &journal, const QStringList &afterwards,
                     ScriptDialect dialect, int killAfter = -1, const QString &killProcess = QString());

// The journal itself: undoes the renames in reverse order, whatever point the switch reached,
// then removes the stage folders and itself.
QString JournalScript(const QList<SwitchEntry> &entries, const QString &journal);

// Undoes a switch that a killed run left half done (from its journal), then removes the given
// stage folders with whatever an unfinished run left in them.
QString RecoveryScript(const QString &journal, const QStringList &stages);

// The stage folders of the entries, each once, in order.
QStringList StageFoldersOf(const QList<SwitchEntry> &entries);
// Those but the stage of the installation folder inst, which holds the unpacked packages already:
// the assembly makes each of them fresh.
QStringList FreshStageFoldersOf(const QList<SwitchEntry> &entries, const QString &inst);
