#include "platform/unix/TransactionScripts.h"

#include "platform/unix/ShellQuote.h"
#include "state/SetupState.h"

#include <QFileInfo>

namespace {

// Root reads each package where the user's checks passed it (a folder that only the user and root
// can change) and unpacks it into its own stage; then only plain files and folders may have come
// out of it, whatever the archive said.
const char *const g_unpack = R"sh(unpack() {
    if mkdir -- "$stage/pkg/$2" &&
        case "$2" in
        *.zip) unzip -qq "$1" -d "$stage/pkg/$2" ;;
        *) cp -- "$1" "$stage/pkg/$2/$2" ;;
        esac &&
        [ -z "$(find "$stage/pkg/$2" \( ! -type f ! -type d -o %1 \) -print)" ]; then
        return 0
    fi
    rm -rf -- "${stage:?}/pkg/$2"
    return 1
})sh";

// A place and its stage: what was there goes into "old", what is staged comes from "new".
const char *const g_swap = R"sh(swap() {
    if [ -e "$1" ] || [ -L "$1" ]; then
        mv -f%1 -- "$1" "$2/old/${1##*/}" || return 1
    fi
    [ "$3" = 0 ] || mv -f%1 -- "$2/new/${1##*/}" "$1"
})sh";

// Whatever point the switch reached: a place whose earlier state is in "old" gets it back; a
// staged place that has left "new" is the new one and goes.
const char *const g_undo = R"sh(undo() {
    if [ -e "$2/old/${1##*/}" ] || [ -L "$2/old/${1##*/}" ]; then
        { { [ ! -e "$1" ] && [ ! -L "$1" ]; } || rm -rf -- "$1"; } && mv -f -- "$2/old/${1##*/}" "$1" || status=1
    elif [ "$3" = 1 ] && [ ! -e "$2/new/${1##*/}" ] && [ ! -L "$2/new/${1##*/}" ]; then
        rm -rf -- "$1" || status=1
    fi
})sh";

QString EntryLine(const QString &function, const SwitchEntry &entry)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(function, ShellWord(entry.destination), ShellWord(StageFolder(QFileInfo(entry.destination).path())),
             entry.staged ? QStringLiteral("1") : QStringLiteral("0"));
}

QString Words(const QStringList &paths)
{
    QStringList words;
    for (const QString &path : paths)
        words << ShellWord(path);
    return words.join(QLatin1Char(' '));
}

} // namespace

QString StageFolder(const QString &folder)
{
    return folder + QStringLiteral("/.HxStage.") + g_brandTitle;
}

QString StagedPath(const QString &path)
{
    return StageFolder(QFileInfo(path).path()) + QStringLiteral("/new/") + QFileInfo(path).fileName();
}

QStringList StageFoldersOf(const QList<SwitchEntry> &entries)
{
    QStringList stages;
    for (const SwitchEntry &entry : entries) {
        const QString stage = StageFolder(QFileInfo(entry.destination).path());
        if (!stages.contains(stage))
            stages << stage;
    }
    return stages;
}

QStringList FreshStageFoldersOf(const QList<SwitchEntry> &entries, const QString &inst)
{
    QStringList stages = StageFoldersOf(entries);
    stages.removeAll(StageFolder(QFileInfo(inst).path()));
    return stages;
}

QStringList TreeStartLines(const TreeStaging &staging, ScriptDialect dialect)
{
    const QString earlier = ShellWord(staging.earlier);
    const QString tree = QStringLiteral("\"$tree\"");
    const QString name = ShellWord(QFileInfo(staging.inst).fileName());
    // Closed first, so that nobody else can change it while it is read; the new tree shares the
    // files it keeps (links of the same files, never written through, or clones where a Mac's file
    // system can), or copies them from another file system.
    const QString share = dialect == ScriptDialect::Gnu ? QStringLiteral("cp -al") : QStringLiteral("cp -pPRc");
    return { QStringLiteral("if [ -d %1 ] && [ ! -L %1 ]; then").arg(earlier),
             QStringLiteral("    { lock %1 && { %4 -- %1 %2 2>/dev/null || { rm -rf -- %2 && cp -pPR -- %1 %2; }; }; } || failed %3")
                 .arg(earlier, tree, name, share),
             QStringLiteral("else"),
             QStringLiteral("    mkdir -- %1 || failed %2").arg(tree, name),
             QStringLiteral("fi") };
}

QString UnpackScript(const QString &inst, const QList<StagedPackage> &packages, ScriptDialect dialect)
{
    const bool gnu = dialect == ScriptDialect::Gnu;
    const QString parent = QFileInfo(inst).path();
    QStringList lines = ScriptHeader(FailedFunction, dialect);
    lines << QString::fromLatin1(g_unpack).arg(gnu ? QStringLiteral("-perm /6000") : QStringLiteral("-perm -4000 -o -perm -2000"))
          << QString()
          << QStringLiteral("umask 022")
          << QStringLiteral("stage=%1").arg(ShellWord(StageFolder(parent)))
          << QStringLiteral("if mkdir -p -- %1 && rm -rf -- \"$stage\" && mkdir -m 700 -- \"$stage\" &&").arg(ShellWord(parent))
          << QStringLiteral("    mkdir -- \"$stage/pkg\" \"$stage/new\" \"$stage/old\"; then");
    for (const StagedPackage &package : packages) {
        const QString name = ShellWord(package.name);
        lines << QStringLiteral("    unpack %1 %2 || failed %2").arg(ShellWord(package.path), name);
    }
    // An update in which nothing changed unpacks nothing, but still needs its fresh stage.
    if (packages.isEmpty())
        lines << QStringLiteral("    :");
    lines << QStringLiteral("else");
    for (const StagedPackage &package : packages)
        lines << QStringLiteral("    failed %1").arg(ShellWord(package.name));
    if (packages.isEmpty())
        lines << QStringLiteral("    status=1");
    lines << QStringLiteral("fi") << QStringLiteral("exit \"$status\"");
    return lines.join(QLatin1Char('\n'));
}

QString JournalScript(const QList<SwitchEntry> &entries, const QString &journal)
{
    QStringList lines = { QStringLiteral("#!/bin/sh"), QString(), QStringLiteral("status=0"), QString::fromLatin1(g_undo),
                          QString() };
    for (int index = entries.size() - 1; index >= 0; --index)
        lines << EntryLine(QStringLiteral("undo"), entries.at(index));
    // Kept until everything is back, so that a run killed meanwhile is undone by the next one.
    lines << QStringLiteral("[ \"$status\" = 0 ] && rm -rf -- %1 && rm -f -- %2")
                 .arg(Words(StageFoldersOf(entries)), ShellWord(journal))
          << QStringLiteral("exit \"$status\"");
    return lines.join(QLatin1Char('\n'));
}

QString SwitchScript(const QList<SwitchEntry> &entries, const QString &journal, const QStringList &afterwards,
                     ScriptDialect dialect, int killAfter, const QString &killProcess)
{
    QStringList lines = { QStringLiteral("#!/bin/sh"), QString() };
    lines << QString::fromLatin1(g_swap).arg(dialect == ScriptDialect::Gnu ? QStringLiteral("T") : QString())
          << QString()
          << QStringLiteral("umask 022")
          << QStringLiteral("journal=%1").arg(ShellWord(journal))
          << QStringLiteral("# The way back, where only root can write, before the first rename.")
          << QStringLiteral("{ cat >\"$journal.new\" <<'HX_JOURNAL_END'")
          << JournalScript(entries, journal)
          << QStringLiteral("HX_JOURNAL_END")
          << QStringLiteral("} && mv -f -- \"$journal.new\" \"$journal\" || exit 1")
          << QStringLiteral("if");
    for (int index = 0; index < entries.size(); ++index) {
        lines << QStringLiteral("    ") + EntryLine(QStringLiteral("swap"), entries.at(index)) + QStringLiteral(" &&");
        if (index + 1 == killAfter)
            lines << QStringLiteral("    kill -KILL %1 $$ &&").arg(killProcess);
    }
    lines << QStringLiteral("    rm -f -- \"$journal\"; then")
          << QStringLiteral("    rm -rf -- %1").arg(Words(StageFoldersOf(entries)));
    for (const QString &line : afterwards)
        lines << QStringLiteral("    ") + line;
    lines << QStringLiteral("    exit 0") << QStringLiteral("fi") << QStringLiteral("sh \"$journal\" >&2")
          << QStringLiteral("exit 1");
    return lines.join(QLatin1Char('\n'));
}

QString RecoveryScript(const QString &journal, const QStringList &stages)
{
    QStringList lines = { QStringLiteral("#!/bin/sh"), QString() };
    lines << QStringLiteral("journal=%1").arg(ShellWord(journal))
          << QStringLiteral("if [ -f \"$journal\" ] && [ ! -L \"$journal\" ]; then")
          << QStringLiteral("    sh \"$journal\" >&2 || exit 1")
          << QStringLiteral("fi");
    if (!stages.isEmpty())
        lines << QStringLiteral("rm -rf -- %1").arg(Words(stages));
    return lines.join(QLatin1Char('\n'));
}
