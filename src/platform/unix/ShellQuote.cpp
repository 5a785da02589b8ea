/*
 * Makes text fit for shell scripts: the quoting and template functions pass each value through one
 * escaping routine.
 */
#include "platform/unix/ShellQuote.h"

QString ShellEscape(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('$') || c == QLatin1Char('`'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString ShellWord(const QString &value)
{
    return QLatin1Char('"') + ShellEscape(value) + QLatin1Char('"');
}

QString ShellCommand(const QString &pattern, const QString &a)
{
    // The pattern must itself bring the double quotes around its marker, since a space in the
    // value is not escaped.
    return pattern.arg(ShellEscape(a));
}

QString ShellCommand(const QString &pattern, const QString &a, const QString &b)
{
    return pattern.arg(ShellEscape(a), ShellEscape(b));
}
