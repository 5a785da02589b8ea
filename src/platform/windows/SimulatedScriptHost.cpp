/*
 * Runs a shortcut script without the real host, in two passes. Parse turns every line into a
 * Statement, with Evaluate working out the assigned strings, and fails before any file is touched.
 * The run then carries the shell, link name and current link from statement to statement, so a
 * script must create the shell and name the link before creating it, and create it before setting
 * its properties or saving.
 */
#include "SimulatedScriptHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// One string expression: literals with doubled quotes and ChrW(n) joined by "&". False when it
// is anything else.
bool Evaluate(const QString &expression, QString &value)
{
    value.clear();
    int at = 0;
    const int size = expression.size();
    // Operands and "&" must alternate; this flag says which of the two comes next.
    bool expectOperand = true;
    while (at < size) {
        if (expression.at(at) == QLatin1Char(' ')) {
            ++at;
            continue;
        }
        if (!expectOperand) {
            if (expression.at(at) != QLatin1Char('&'))
                return false;
            ++at;
            expectOperand = true;
            continue;
        }
        if (expression.at(at) == QLatin1Char('"')) {
            ++at;
            for (;;) {
                if (at >= size)
                    return false;
                if (expression.at(at) == QLatin1Char('"')) {
                    // A doubled quote is one quote of the text and a single one ends the literal:
                    // "a""b" reads as a"b.
                    if (at + 1 < size && expression.at(at + 1) == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                value += expression.at(at++);
            }
        } else {
            static const QRegularExpression chrW(QStringLiteral("^ChrW\\((\\d+)\\)"));
            // The pattern is anchored with ^, so it is matched against the rest of the expression,
            // not the whole.
            const QRegularExpressionMatch match = chrW.match(expression.mid(at));
            // One ChrW yields one UTF-16 unit. A character above 0xffff arrives as two calls,
            // whose units join again in value.
            if (!match.hasMatch() || match.captured(1).toUInt() > 0xffff)
                return false;
            value += QChar(char16_t(match.captured(1).toUInt()));
            at += match.capturedLength();
        }
        expectOperand = false;
    }
    // False for an empty expression and for one that ends in "&".
    return !expectOperand;
}

// Windows refuses these in a file name.
bool IsValidFileName(const QString &name)
{
    static const QRegularExpression invalid(QStringLiteral("[<>:\"/\\\\|?*\\x00-\\x1f]"));
    return !name.isEmpty() && !invalid.match(name).hasMatch();
}

struct Statement
{
    enum Kind { CreateShell, LinkFile, CreateShortcut, TargetPath, IconLocation, Save } kind;
    QString value;
};

bool Parse(const QString &script, QVector<Statement> &statements)
{
    static const QRegularExpression assignment(QStringLiteral("^(sLinkFile|oLink\\.TargetPath|oLink\\.IconLocation) = (.*)$"));
    // Lines must match exactly, in case and spacing; only empty ones are passed over.
    for (const QString &line : script.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line == QLatin1String("Set oWS = CreateObject(\"Wscript.Shell\")")) {
            statements.append({ Statement::CreateShell, QString() });
        } else if (line == QLatin1String("Set oLink = oWS.CreateShortcut(sLinkFile)")) {
            statements.append({ Statement::CreateShortcut, QString() });
        } else if (line == QLatin1String("oLink.Save")) {
            statements.append({ Statement::Save, QString() });
        } else {
            const QRegularExpressionMatch match = assignment.match(line);
            QString value;
            if (!match.hasMatch() || !Evaluate(match.captured(2), value))
                return false;
            const QString target = match.captured(1);
            const Statement::Kind kind = target == QLatin1String("sLinkFile") ? Statement::LinkFile
                : target == QLatin1String("oLink.TargetPath")                 ? Statement::TargetPath
                                                                              : Statement::IconLocation;
            statements.append({ kind, value });
        }
    }
    return true;
}

} // namespace

int RunSimulatedShortcutScript(const QByteArray &script)
{
    QVector<Statement> statements;
    // Latin-1 turns each byte into one character, so an é sent as raw UTF-8 would come out as two
    // wrong ones.
    if (!Parse(QString::fromLatin1(script), statements))
        return 1;
    bool haveShell = false;
    bool haveLink = false;
    QString linkFile;
    QString linkPath;
    QString target;
    QString icon;
    for (const Statement &statement : qAsConst(statements)) {
        switch (statement.kind) {
        case Statement::CreateShell:
            haveShell = true;
            break;
        case Statement::LinkFile:
            linkFile = statement.value;
            break;
        case Statement::CreateShortcut:
            // The shell object makes links only under a name ending in ".lnk".
            if (!haveShell || !linkFile.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
                return 1;
            haveLink = true;
            // The path is fixed here: assigning sLinkFile afterwards does not move this link.
            linkPath = QDir::fromNativeSeparators(linkFile);
            // A new link starts blank, so nothing set on the previous one leaks into it.
            target.clear();
            icon.clear();
            break;
        case Statement::TargetPath:
        case Statement::IconLocation:
            if (!haveLink)
                return 1;
            (statement.kind == Statement::TargetPath ? target : icon) = statement.value;
            break;
        case Statement::Save: {
            // Only the part after the last slash is checked, so the colon of a drive such as C:
            // passes while "a?.lnk" is refused.
            if (!haveLink || !IsValidFileName(QFileInfo(linkPath).fileName()))
                return 1;
            QFile link(linkPath);
            // A missing parent folder is not created and ends the run with 1; links saved earlier
            // in the script stay.
            if (!link.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 1;
            // Both values go in with one arg call, so a "%2" inside the target is kept as text.
            const QString text = QStringLiteral("TargetPath=%1\nIconLocation=%2\n").arg(target, icon);
            if (link.write(text.toUtf8()) < 0)
                return 1;
            break;
        }
        }
    }
    return 0;
}
