#pragma once

#include <QString>
#include <QStringList>

// Pieces of the scripts that root runs on Linux and macOS. Each script prints the name of every
// file it could not put in place (or remove) and ends with status 1 when there was one.

// The shell functions a script may use, in this order, each only when asked for:
//   failed NAME             reports NAME and remembers the failure
//   put MODE FROM TO        copies FROM to TO as root's with MODE; a link at TO is replaced
//   mode MODE FILE          sets MODE on a real file of the installation, never through a link
//   lock FOLDER             makes the tree root's and closed to others, dropping others' links
//   place STAGED TO         moves a staged tree into TO without following a link at a destination
//   remove PATH...          removes every path, reporting each one that is still there after a failure
enum ScriptFunction {
    FailedFunction = 1, PutFunction = 2, ModeFunction = 4, LockFunction = 8, PlaceFunction = 16, RemoveFunction = 32
};

// The tools a script may count on: those of GNU, or only what the BSD tools of macOS share with
// them (no install -T or -D, mv -T, find -perm /MODE, and root's group is numbered, not named).
enum class ScriptDialect { Gnu, Bsd };

// "#!/bin/sh", an empty line, "status=0" and the chosen functions.
QStringList ScriptHeader(int functions, ScriptDialect dialect = ScriptDialect::Gnu);

// The URL of an application's icon on the server, from its path there with "%1" for the brand's
// folder.
QString IconUrl(const char *download);

// The command that copies from to the file to as root's, readable by everybody; a link at to is
// replaced, never followed.
QString RootCopyCommand(const QString &from, const QString &to, ScriptDialect dialect);

// One remove for the paths (shell words, globs allowed), one to a line; nothing for none.
QStringList RemoveLines(const QStringList &paths);

// The clean-up script: the installation folder inst made root's again where it exists, then one
// remove for the paths (shell words, globs allowed), one to a line.
QString CleanupScript(const QString &inst, const QStringList &paths, ScriptDialect dialect);
