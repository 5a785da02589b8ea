#pragma once

#include <QString>

// Whether a folder may take the installation. Root's scripts clean up and fill it by globs and
// paths, so a name that climbs out of the chosen folder, holds a path separator or a control
// character, a folder that already belongs to something else, or one that a user other than the
// administrator could swap or fill meanwhile is refused before anything runs.
// parent: the chosen base folder, ending in "/"; previousDir: the folder of an earlier
// installation, from the install log (empty when none is recorded); trustedOwner: who besides root
// may own the folders on the way (tests pass themselves).
// Returns the row of the text that says why the folder is refused, or 0 when it may be used.
int InstallFolderProblem(const QString &parent, const QString &name, const QString &previousDir,
                         unsigned trustedOwner = 0);
