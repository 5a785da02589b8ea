#pragma once

#include <QByteArray>

// The simulated console script host: carries out the statements of a shortcut script as the
// real host would, reading its bytes in a single-byte code page. A script that does not parse
// does nothing at all, as the real host compiles a script whole before running it. A saved link
// is a UTF-8 text file of "TargetPath=" and "IconLocation=" lines. Returns the exit code: 0, or 1
// after an error.
int RunSimulatedShortcutScript(const QByteArray &script);
