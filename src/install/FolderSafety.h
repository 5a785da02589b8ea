#pragma once

#include <QString>

// Whether root may act on a path: no one but the trusted owner (root for the installation, the
// installing user too for the temporary folder) can create, rename or replace any folder on the way
// to it. A folder passes when the trusted owner owns it and neither its group (unless that is the
// administrators': root's, and on macOS "admin") nor others may write there; a folder others may write to passes only when it is root's and sticky.
// Every folder of the path as written is checked, and of the path with its links resolved.
// Platforms without such owners (Windows) always pass.
bool IsTrustedPath(const QString &path, unsigned trustedOwner = 0);
