#pragma once

#include <QString>

// True when path is a zip archive whose directory can be read to its end: a package cut short
// or left empty by the transfer fails here, before anything of an earlier installation is removed.
bool IsWholeZip(const QString &path);
