#include "platform/unix/UnixScripts.h"

#include "platform/unix/ShellQuote.h"
#include "state/SetupState.h"

namespace {

const char *const g_failed = R"sh(failed() {
    printf '%s\n' "$1"
    status=1
})sh";

// install unlinks what is at the destination before it writes, so a planted link is replaced; it
// makes a missing system folder (no udev rules folder yet, say) as well.
const char *const g_put = R"sh(put() {
    install -D -m "$1" -o root -g root -T -- "$2" "$3" || failed "${3##*/}"
})sh";

// Without -T a link or folder at the destination would be followed: a link goes first, a folder
// is refused.
const char *const g_putBsd = R"sh(put() {
    if { [ ! -L "$3" ] || rm -f -- "$3"; } && [ ! -d "$3" ] && mkdir -p -- "${3%/*}"; then
        install -m "$1" -o 0 -g 0 -- "$2" "$3" || failed "${3##*/}"
    else
        failed "${3##*/}"
    fi
})sh";

// An absent file is no failure here: the package that should have brought it is reported already.
const char *const g_mode = R"sh(mode() {
    if [ -L "$2" ] || { [ -e "$2" ] && [ ! -f "$2" ]; }; then
        failed "${2##*/}"
    elif [ -e "$2" ]; then
        chmod "$1" "$2" || failed "${2##*/}"
    fi
})sh";

// What an earlier version left open to everybody is closed and made root's again. Root's folders
// are closed first, each before what it holds (never entering another user's), so that nothing new
// can appear meanwhile; then whatever other users put there goes, named on standard error, and
// never becomes root's; root's files become readable by all and writable by root alone.
const char *const g_lock = R"sh(lock() {
    find "$1" ! -user 0 -prune -o -type d \( %1 \) -exec chmod 755 {} \; &&
        find "$1" -mindepth 1 ! -user 0 -prune -print -exec rm -rf -- {} + >&2 &&
        find "$1" -type f \( %2 -o ! -perm -444 \) -exec chmod ug-s,go-w,a+r {} + &&
        [ -z "$(find "$1" ! -type l \( ! -user 0 -o %3 \) -print -quit)" ]
})sh";

// Whole folders are renamed into place (without mv -T nothing is left at the destination to follow) where nothing is in the way; an existing real folder is
// merged entry by entry; anything else at a destination (a file, a link) is replaced, not followed.
const char *const g_place = R"sh(place() {
    if [ -d "$1" ] && [ ! -L "$1" ] && [ -d "$2" ] && [ ! -L "$2" ]; then
        for entry in "$1"/* "$1"/.[!.]* "$1"/..?*; do
            if [ -e "$entry" ] || [ -L "$entry" ]; then
                place "$entry" "$2/${entry##*/}" || return 1
            fi
        done
    else
        if [ -e "$2" ] || [ -L "$2" ]; then
            rm -rf -- "$2" || return 1
        fi
        mv %1 -- "$1" "$2"
    fi
})sh";

const char *const g_remove = R"sh(remove() {
    rm -rf -- "$@" && return 0
    for path in "$@"; do
        if [ -e "$path" ] || [ -L "$path" ]; then
            failed "${path##*/}"
        fi
    done
})sh";

// The parts of the functions that differ between the dialects.
struct DialectWords
{
    const char *openFolder;
    const char *openFile;
    const char *writable;
    const char *put;
    const char *move;
};

const DialectWords &Words(ScriptDialect dialect)
{
    static const DialectWords gnu = { "-perm /1022", "-perm /6022", "-perm /022", g_put, "-fT" };
    static const DialectWords bsd = { "-perm -1000 -o -perm -020 -o -perm -002",
                                      "-perm -4000 -o -perm -2000 -o -perm -020 -o -perm -002",
                                      "-perm -020 -o -perm -002", g_putBsd, "-f" };
    return dialect == ScriptDialect::Gnu ? gnu : bsd;
}

} // namespace

QStringList ScriptHeader(int functions, ScriptDialect dialect)
{
    const DialectWords &words = Words(dialect);
    QStringList lines = { QStringLiteral("#!/bin/sh"), QString(), QStringLiteral("status=0") };
    const std::pair<ScriptFunction, QString> all[] = {
        { FailedFunction, QLatin1String(g_failed) },
        { PutFunction, QLatin1String(words.put) },
        { ModeFunction, QLatin1String(g_mode) },
        { LockFunction, QString::fromLatin1(g_lock).arg(QLatin1String(words.openFolder), QLatin1String(words.openFile),
                                                        QLatin1String(words.writable)) },
        { PlaceFunction, QString::fromLatin1(g_place).arg(QLatin1String(words.move)) },
        { RemoveFunction, QLatin1String(g_remove) },
    };
    for (const auto &function : all) {
        if (functions & function.first)
            lines << function.second;
    }
    return lines;
}

QString IconUrl(const char *download)
{
    return g_serverUrl + QString::fromLatin1(download).arg(g_brandFolder);
}

QString RootCopyCommand(const QString &from, const QString &to, ScriptDialect dialect)
{
    if (dialect == ScriptDialect::Gnu)
        return ShellCommand(QStringLiteral("install -m 644 -o 0 -g 0 -T -- \"%1\" \"%2\""), from, to);
    return ShellCommand(QStringLiteral("{ [ ! -L \"%2\" ] || rm -f -- \"%2\"; } && [ ! -d \"%2\" ] && "
                                       "install -m 644 -o 0 -g 0 -- \"%1\" \"%2\""),
                        from, to);
}

QStringList RemoveLines(const QStringList &paths)
{
    // One rm for the whole list: the paths stay one to a line, and what is still there after a
    // failure is named.
    QStringList lines;
    if (paths.isEmpty())
        return lines;
    lines << QStringLiteral("remove \\");
    for (int index = 0; index < paths.size(); ++index)
        lines << QStringLiteral("    ") + paths.at(index) + (index + 1 < paths.size() ? QStringLiteral(" \\") : QString());
    return lines;
}

QString CleanupScript(const QString &inst, const QStringList &paths, ScriptDialect dialect)
{
    const QString i = ShellWord(inst);
    QStringList lines = ScriptHeader(FailedFunction | LockFunction | RemoveFunction, dialect);
    lines << QString()
          << QStringLiteral("if [ -d %1 ] && [ ! -L %1 ]; then").arg(i)
          << QStringLiteral("    lock %1 || failed %1").arg(i)
          << QStringLiteral("fi");
    lines << RemoveLines(paths) << QString() << QStringLiteral("exit \"$status\"");
    return lines.join(QLatin1Char('\n'));
}
