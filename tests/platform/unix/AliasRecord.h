#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// What the stand-in osascript of the tests records: each AppleScript it receives on standard input,
// followed by a line "#end".
inline QString StandInOsascript(const QString &logPath)
{
    return QStringLiteral("#!/bin/sh\ncat >> \"%1\"\necho '#end' >> \"%1\"\n").arg(logPath);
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
