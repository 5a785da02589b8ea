#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// What the stand-in osascript of the tests records: each AppleScript it receives on standard input,
// followed by a line "#end". Like osascript it prints the result, the alias made; or, refused
// access to Finder, it says so on standard error and fails.
inline QString StandInOsascript(const QString &logPath, bool refuses = false)
{
    const QString answer = refuses ? QStringLiteral("echo '12:40: execution error: Not authorized to send Apple events "
                                                    "to Finder. (-1743)' >&2\nexit 1\n")
                                   : QStringLiteral("echo 'alias file Cuebox.app of folder Desktop'\n");
    return QStringLiteral("#!/bin/sh\ncat >> \"%1\"\necho '#end' >> \"%1\"\n").arg(logPath) + answer;
}

// The inside of an AppleScript string, read back.
inline QString AppleScriptUnescape(const QString &text)
{
    QString plain;
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            c = text.at(++i);
            if (c == QLatin1Char('n'))
                c = QLatin1Char('\n');
            else if (c == QLatin1Char('r'))
                c = QLatin1Char('\r');
        }
        plain += c;
    }
    return plain;
}

// The file that each recorded script asks Finder to make a desktop alias of, in order. A script
// that is anything but that one request comes back whole, marked as unexpected.
inline QStringList AliasTargets(const QString &recorded)
{
    static const QRegularExpression alias(QStringLiteral("^tell application \"Finder\"\nmake new alias to file "
                                                         "\\(posix file \"((?:[^\"\\\\]|\\\\.)*)\"\\) at desktop\n"
                                                         "end tell\n$"));
    QStringList targets;
    for (const QString &script : recorded.split(QStringLiteral("#end\n"), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = alias.match(script);
        targets << (match.hasMatch() ? AppleScriptUnescape(match.captured(1)) : QStringLiteral("<unexpected: %1>").arg(script));
    }
    return targets;
}
