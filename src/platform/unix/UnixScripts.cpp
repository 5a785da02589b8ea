#include "UnixScripts.h"

#include "ShellQuote.h"

#include <QFileInfo>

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

// An absent file is no failure here: the package that should have brought it is reported already.
const char *const g_mode = R"sh(mode() {
    if [ -L "$2" ] || { [ -e "$2" ] && [ ! -f "$2" ]; }; then
        failed "${2##*/}"
    elif [ -e "$2" ]; then
        chmod "$1" "$2" || failed "${2##*/}"
    fi
})sh";

// What an earlier version left open to everybody becomes root's again. Folders go first, each
// before what it holds, so that no name below a closed folder can be swapped for a link meanwhile;
// then other users' links and special files go, and files become root's, readable by all.
const char *const g_lock = R"sh(lock() {
    find "$1" -type d \( ! -user root -o -perm /1022 \) -exec chown root:root {} \; -exec chmod 755 {} \; &&
        find "$1" ! -type d ! -type f ! -user root -exec rm -f {} + &&
        find "$1" -type f \( ! -user root -o -perm /6022 -o ! -perm -444 \) \
            -exec chown root:root {} + -exec chmod ug-s,go-w,a+r {} + &&
        [ -z "$(find "$1" ! -type l \( ! -user root -o -perm /022 \) -print -quit)" ]
})sh";

// Whole folders are renamed into place where nothing is in the way; an existing real folder is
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
        mv -fT -- "$1" "$2"
    fi
})sh";

} // namespace

QStringList ScriptHeader(int functions)
{
    QStringList lines = { QStringLiteral("#!/bin/sh"), QString(), QStringLiteral("status=0") };
    const std::pair<ScriptFunction, const char *> all[] = {
        { FailedFunction, g_failed }, { PutFunction, g_put }, { ModeFunction, g_mode },
        { LockFunction, g_lock }, { PlaceFunction, g_place },
    };
    for (const auto &function : all) {
        if (functions & function.first)
            lines << QLatin1String(function.second);
    }
    return lines;
}

QString PlacementScript(const QString &inst, const QStringList &packages)
{
    QStringList lines = ScriptHeader(FailedFunction | LockFunction | PlaceFunction);
    lines << QStringLiteral("unpack() {")
          << QStringLiteral("    case \"$2\" in")
          << QStringLiteral("    *.zip) unzip -o -qq \"$1\" -d \"$stage/$2\" ;;")
          << QStringLiteral("    *) mkdir -- \"$stage/$2\" && cp -- \"$1\" \"$stage/$2/$2\" ;;")
          << QStringLiteral("    esac || { rm -rf -- \"${stage:?}/$2\"; false; }")
          << QStringLiteral("}")
          << QStringLiteral("placed() {")
          << QStringLiteral("    [ ! -d \"$stage/$1\" ] || place \"$stage/$1\" \"$inst\"")
          << QStringLiteral("}")
          << QString()
          << QStringLiteral("umask 022")
          << QStringLiteral("inst=%1").arg(ShellWord(inst))
          << QStringLiteral("if mkdir -p -- \"$inst\" && [ ! -L \"$inst\" ] && [ -d \"$inst\" ] && lock \"$inst\" &&")
          << QStringLiteral("    rm -rf -- \"$inst\"/.HxStage.* && stage=$(mktemp -d \"$inst/.HxStage.XXXXXX\"); then");
    QStringList names;
    for (const QString &package : packages) {
        const QString name = ShellWord(QFileInfo(package).fileName());
        names << name;
        lines << QStringLiteral("    unpack %1 %2 || failed %2").arg(ShellWord(package), name);
    }
    // The modes of an installed tree, set where nobody else can reach, before anything is in place.
    lines << QStringLiteral("    if chown -hR root:root \"$stage\" && chmod -R a-st,u=rwX,go=rX \"$stage\"; then");
    for (const QString &name : qAsConst(names))
        lines << QStringLiteral("        placed %1 || failed %1").arg(name);
    lines << QStringLiteral("    else");
    for (const QString &name : qAsConst(names))
        lines << QStringLiteral("        failed %1").arg(name);
    lines << QStringLiteral("    fi") << QStringLiteral("    rm -rf -- \"$stage\"") << QStringLiteral("else");
    for (const QString &name : qAsConst(names))
        lines << QStringLiteral("    failed %1").arg(name);
    lines << QStringLiteral("fi") << QStringLiteral("exit \"$status\"");
    return lines.join(QLatin1Char('\n'));
}
