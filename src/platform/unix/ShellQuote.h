#pragma once

#include <QString>

// The value as the inside of a double-quoted shell word: backslash, double quote, dollar sign and
// backquote get a backslash in front, so the shell passes the value on unchanged as one word.
QString ShellEscape(const QString &value);

// The value as one double-quoted shell word.
QString ShellWord(const QString &value);

// Fills the place markers of a command template with escaped values, all in one pass, so that a
// "%2" inside the first value is never taken for the second marker.
QString ShellCommand(const QString &pattern, const QString &a);
QString ShellCommand(const QString &pattern, const QString &a, const QString &b);
