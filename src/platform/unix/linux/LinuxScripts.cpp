/*
 * Builds the texts and lists from which the Linux manager installs: package URLs, desktop entries,
 * launchers, udev rules and the scripts for root. A LinuxStaging describes one run;
 * LinuxAssembleScript turns it into a script that puts new files at staged paths, and
 * LinuxSwitchEntries lists the destinations they are switched to. Both must get the same staging
 * and keep the same conditions, because an entry marked as new needs a staged file and the script
 * derives its stage folders from that list. Nothing here changes the disk; only
 * LinuxOtherDriverFiles looks at it, and the manager stores its answer in the staging before the
 * scripts are made.
 */
#include "platform/unix/linux/LinuxScripts.h"

#include "platform/unix/ShellQuote.h"
#include "platform/unix/TransactionScripts.h"
#include "platform/unix/UnixScripts.h"

#include <QDir>
#include <QFileInfo>

// One row drives the URLs, the generated files, the links and the clean-up of an application.
// Launcher, executable and desktop file names go into the scripts unquoted, so they must stay free
// of spaces and shell characters. Case matters as well: GRIDMO is the program, Gridmo.sh its
// launcher.
const LinuxApp g_linuxApps[LinuxAppCount] = {
    { Cuebox, "Cuebox.zip", "OEM/%1/Cuebox.ico", "Cuebox.sh", "Cuebox", "Cuebox.ico", "cuebox.desktop" },
    { Stagel, "Stagel.zip", "OEM/%1/Stagel.ico", "Stagel.sh", "Stagel", "Stagel.ico", "stagel.desktop" },
    { Stagel2, "Stagel2.zip", "OEM/%1/Stagel2.ico", "Stagel2.sh", "Stagel2", "Stagel2.ico", "stagel2.desktop" },
    { Gridmo, "GRIDMO.zip", "OEM/%1/Gridmo.ico", "Gridmo.sh", "GRIDMO", "Gridmo.ico", "gridmo.desktop" },
    { SkyVo, "SkyVo.zip", "OEM/%1/SkyVo.ico", "SkyVo.sh", "SkyVo", "SkyVo.ico", "skyvo.desktop" },
};

namespace {

// Has to match the folder layout inside Qt.zip, which lands at g_qt. The second folder is where
// the driver libraries go. The launcher writes this value unquoted, so it can hold no spaces.
const QString g_qtLibraryPath = QStringLiteral("/usr/local/lib/Qt/5.14.2/gcc_64/lib:/usr/local/lib");
const QString g_qt = QStringLiteral("/usr/local/lib/Qt");
const QString g_lib = QStringLiteral("/usr/local/lib");
const QString g_applications = QStringLiteral("/usr/share/applications");
const QString g_bin = QStringLiteral("/usr/bin");
const QString g_rulesFolder = QStringLiteral("/etc/udev/rules.d");
// The driver libraries and the links to them, in /usr/local/lib.
const char *const g_driverLibraries[] = { "libftd2xx.so.1.3.6", "libusb-0.1.so.4.4.4" };
// Each pair is the link's name, then the library it points to, which has to be one of
// g_driverLibraries or the link would lead nowhere after a switch.
const char *const g_driverLinks[][2] = { { "libftd2xx.so", "libftd2xx.so.1.3.6" }, { "libusb-0.1.so.4", "libusb-0.1.so.4.4.4" } };

// Makes a stage folder fresh, with "new" and "old"; nothing in it survives from an earlier run.
const char *const g_fresh = R"sh(fresh() {
    rm -rf -- "$1" && mkdir -m 700 -- "$1" && mkdir -- "$1/new" "$1/old"
})sh";

// The last line gets no line break; the generated files add their own.
QString Lines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

// A string value of a desktop entry: backslashes and control characters written as escapes.
QString DesktopString(const QString &value)
{
    // One pass over the original characters, so a backslash added for one escape is not escaped
    // again.
    QString text;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            text += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            text += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            text += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            text += QStringLiteral("\\r");
        else
            text += c;
    }
    return text;
}

// The program of an Exec key: quoted as the desktop entry format asks when it holds a reserved
// character, and with "%" doubled so that it is never read as a field code.
QString DesktopExec(const QString &program)
{
    // A percent sign is not reserved here: /opt/50% stays unquoted and becomes /opt/50%%.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    for (const QChar c : program)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString arg;
    for (const QChar c : program) {
        // Inside the quotes only these four characters still have a meaning and need a backslash;
        // the quotes alone cover the other reserved ones.
        if (needsQuotes && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')))
            arg += QLatin1Char('\\');
        arg += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
    }
    // Quoting comes first and the string escapes second, since a reader undoes them in the
    // opposite order. With /opt/a$b the first step gives "/opt/a\$b" and the file holds
    // "/opt/a\\$b"; a single backslash in the path ends up as four.
    return DesktopString(needsQuotes ? QLatin1Char('"') + arg + QLatin1Char('"') : arg);
}

QString UdevLine(const char *vendor, const char *product)
{
    // The parts with == must all match before GROUP and MODE are assigned. The ids are compared as
    // text, so they keep the four lower-case hexadecimal digits that sysfs shows. Mode 0666 lets
    // every user read and write the device.
    return QStringLiteral("SUBSYSTEM == \"usb\", ACTION == \"add\", ATTR{idVendor} == \"%1\", "
                          "ATTR{idProduct} == \"%2\", GROUP = \"plugdev\", MODE = \"0666\"")
        .arg(QLatin1String(vendor), QLatin1String(product));
}

QString DocFolder()
{
    return QStringLiteral("/usr/share/doc/") + g_brandTitle;
}

QString In(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

// What the chosen parts bring into the installation folder i (a shell word) and replace there.
QStringList TreeCleanupPaths(const QString &i)
{
    QStringList paths;
    if (g_installApps) {
        for (const char *pattern : { "*.aeb", "*.ini", "*.txt", "*.eff", "*.cfg" })
            paths << QStringLiteral("%1/%2").arg(i, QLatin1String(pattern));
        paths << QStringLiteral("%1/System").arg(i) << QStringLiteral("%1/Tools").arg(i);
        // Only the chosen applications are listed, so the programs and launchers of the others
        // survive the run.
        for (const LinuxApp &app : g_linuxApps) {
            if (IsChosen(app.id))
                paths << QStringLiteral("%1/%2").arg(i, QLatin1String(app.executable))
                      << QStringLiteral("%1/%2").arg(i, QLatin1String(app.launcher));
        }
        if (IsChosen(Vizo))
            paths << QStringLiteral("%1/Vizo").arg(i) << QStringLiteral("%1/Vizo_Data").arg(i);
        paths << QStringLiteral("%1/%2").arg(i, ShellWord(g_setupBaseName))
              << QStringLiteral("%1/%2").arg(i, ShellWord(g_setupBaseName + QStringLiteral(".sh")));
    }
    if (g_installManuals)
        paths << QStringLiteral("%1/Manuals").arg(i);
    return paths;
}

} // namespace

QString LinuxPackageUrl(const QString &name)
{
    // No separator is added, so g_serverUrl has to end with a slash.
    return g_serverUrl + QStringLiteral("Lin/") + name;
}

QStringList LinuxProductUrls(ProductId id)
{
    for (const LinuxApp &app : g_linuxApps) {
        if (app.id == id)
            return { LinuxPackageUrl(QLatin1String(app.package)), IconUrl(app.iconDownload) };
    }
    // Vizo has no row in the table: it comes as two packages, without an icon, launcher or desktop
    // entry from here. Any other id without a row gives an empty list and so adds nothing to the
    // downloads.
    if (id == Vizo)
        return { LinuxPackageUrl(QStringLiteral("Vizo.zip")), LinuxPackageUrl(QStringLiteral("Vizo_Data.zip")) };
    return {};
}

QStringList LinuxPackageUrls()
{
    QStringList urls;
    if (g_installApps) {
        urls << LinuxPackageUrl(QStringLiteral("Qt.zip"));
        for (int id = 0; id < ProductCount; ++id) {
            if (IsChosen(ProductId(id)))
                urls << LinuxProductUrls(ProductId(id));
        }
        urls << LinuxPackageUrl(QStringLiteral("Setup.zip"));
    }
    if (g_installDrivers)
        urls << LinuxPackageUrl(QStringLiteral("Drivers.zip"));
    return urls;
}

QString LinuxDesktopEntry(const LinuxApp &app, const QString &inst)
{
    // Exec names the launcher and not the program, because the launcher sets the library path. The
    // manager compares this text byte for byte with the installed file, so any change to it makes
    // the next run write the entry again.
    return Lines({
               QStringLiteral("[Desktop Entry]"),
               QStringLiteral("Encoding=UTF-8"),
               QStringLiteral("Type=Application"),
               QStringLiteral("Terminal=false"),
               // An application that a moved installation takes along keeps its name of the brand file.
               QStringLiteral("Name=") + DesktopString(IsChosen(app.id) ? g_products[app.id].selectedName : g_products[app.id].name),
               QStringLiteral("Exec=") + DesktopExec(inst + QLatin1Char('/') + QLatin1String(app.launcher)),
               QStringLiteral("Icon=") + DesktopString(inst + QLatin1Char('/') + QLatin1String(app.iconFile)),
               QStringLiteral("Categories=GNOME;Application;Graphics;Other;"),
               QStringLiteral("StartupNotify=true"),
           })
        + QLatin1Char('\n');
}

// The library path stands before the command on the same line, so it holds for that program alone.
// The installation folder may contain spaces: the whole program path is quoted as one word.
QString LinuxLauncher(const QString &inst, const QString &executable)
{
    // Arguments are handed on, so that the application can also be started with a document.
    return Lines({
               QStringLiteral("#!/bin/sh"),
               QString(),
               QStringLiteral("LD_LIBRARY_PATH=") + g_qtLibraryPath + QLatin1Char(' ')
                   + ShellWord(inst + QLatin1Char('/') + executable) + QStringLiteral(" \"$@\""),
           })
        + QLatin1Char('\n');
}

QString LinuxUdevRulesName()
{
    // udev reads its rule files in the order of their names, which the number in front decides.
    // The brand title may need quoting, so the scripts pass this name through ShellWord.
    return QStringLiteral("60-%1.rules").arg(g_brandTitle);
}

QString LinuxUdevRules()
{
    return Lines({ UdevLine("0403", "9320"), UdevLine("0403", "9321"), UdevLine("0483", "a1df") })
        + QLatin1Char('\n');
}

QStringList LinuxOtherDriverFiles()
{
    // Both the libraries and the links count as ours, since both get new versions in a driver run.
    // A libftd2xx.so.1.4 beside them would be returned, libftd2xx.so would not.
    QStringList ours;
    for (const char *library : g_driverLibraries)
        ours << QLatin1String(library);
    for (const auto &link : g_driverLinks)
        ours << QLatin1String(link[0]);
    QStringList others;
    const QDir lib(g_lib);
    // QDir::System is needed to list links whose target is gone; without it a broken link of
    // another version would stay behind.
    for (const QString &name : lib.entryList({ QStringLiteral("libftd2xx.*"), QStringLiteral("libusb-0.1.*") },
                                             QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name)) {
        if (!ours.contains(name))
            others << In(g_lib, name);
    }
    return others;
}

bool IsLinuxDriverLibrary(const QString &name)
{
    // The links are left out on purpose of this test: the script creates them itself instead of
    // taking them from the package.
    for (const char *library : g_driverLibraries) {
        if (name == QLatin1String(library))
            return true;
    }
    return false;
}

QString LinuxCleanupScript(const QString &inst)
{
    QStringList paths;
    // The Qt libraries belong to the applications: a run for the drivers alone keeps them.
    if (g_installApps)
        paths << g_qt;
    // The tree paths need the quoted folder, while CleanupScript below takes it unquoted and
    // quotes it itself; quoting it twice would name a different folder.
    paths << TreeCleanupPaths(ShellWord(inst));
    if (g_installApps) {
        for (const LinuxApp &app : g_linuxApps) {
            if (IsChosen(app.id))
                paths << In(g_bin, QLatin1String(app.launcher)) << In(g_applications, QLatin1String(app.desktopFile));
        }
    }
    // The patterns take every version of the two libraries, with the links to them.
    if (g_installDrivers)
        paths << QStringLiteral("/usr/local/lib/libftd2xx.*") << QStringLiteral("/usr/local/lib/libusb-0.1.*");

    return CleanupScript(inst, paths, ScriptDialect::Gnu);
}

QList<SwitchEntry> LinuxSwitchEntries(const LinuxStaging &staging)
{
    // The flag tells whether something new is staged for the destination; with false the earlier
    // file goes and nothing takes its place. The whole tree is a single entry, so the files inside
    // it are never listed one by one.
    QList<SwitchEntry> entries;
    if (staging.tree)
        entries << SwitchEntry { staging.inst, true };
    if (g_installApps) {
        if (staging.qt)
            entries << SwitchEntry { g_qt, true };
        for (const LinuxApp &app : g_linuxApps) {
            if (staging.apps.contains(app.id))
                entries << SwitchEntry { In(g_applications, QLatin1String(app.desktopFile)), true }
                        << SwitchEntry { In(g_bin, QLatin1String(app.launcher)), true };
        }
        entries << SwitchEntry { In(DocFolder(), QStringLiteral("Manuals")), true };
    }
    if (staging.drivers) {
        entries << SwitchEntry { In(g_rulesFolder, LinuxUdevRulesName()), true };
        for (const char *library : g_driverLibraries)
            entries << SwitchEntry { In(g_lib, QLatin1String(library)), true };
        for (const auto &link : g_driverLinks)
            entries << SwitchEntry { In(g_lib, QLatin1String(link[0])), true };
        // Other versions of the driver libraries go in the same switch that brings the new ones.
        for (const QString &file : staging.otherDriverFiles)
            entries << SwitchEntry { file, false };
    }
    if (!staging.movedFrom.isEmpty())
        entries << SwitchEntry { staging.movedFrom, false };
    // A record can be named without being staged: when nothing is left to record but an old record
    // exists, the entry removes it.
    if (!staging.record.isEmpty())
        entries << SwitchEntry { staging.record, staging.recordStaged };
    // Last: until the switch is over, the next run finds the earlier installation.
    entries << SwitchEntry { staging.log, true };
    // What holds exactly its new state already is left as it is.
    QList<SwitchEntry> changing;
    // The paths are compared as plain text, so both sides must spell them alike. With
    // /usr/bin/Cuebox.sh in inPlace that link's entry is dropped; a launcher inside the tree
    // matches no entry here and only spares its put line in the script.
    for (const SwitchEntry &entry : qAsConst(entries)) {
        if (!staging.inPlace.contains(entry.destination))
            changing << entry;
    }
    return changing;
}

QString LinuxAssembleScript(const LinuxStaging &staging)
{
    const QString g = ShellWord(staging.generated);
    const QString inst = staging.inst;
    const QString i = ShellWord(inst);
    const QString name = ShellWord(QFileInfo(inst).fileName());
    // A shell expression and not a path: the script sets the variable, and names are appended to
    // it, as in "$tree"/Cuebox.
    const QString tree = QStringLiteral("\"$tree\"");
    const QString ownStage = StageFolder(QFileInfo(inst).path());
    // Whether the file at path is to be written anew, and whether the package is placed in this run.
    const auto Changes = [&staging](const QString &path) { return !staging.inPlace.contains(path); };
    // Without a record every package counts as placed, so all modes are set; by record only the
    // packages of this run count.
    const auto Places = [&staging](const QString &package) {
        return !staging.byRecord || staging.packages.contains(package);
    };

    // An update by record removes exactly the files it names, so System/a.txt becomes
    // "$tree"/System/a.txt. Without a record nobody knows what an earlier run placed, and the
    // broad patterns have to do.
    QStringList replaced;
    if (staging.tree && staging.byRecord) {
        for (const QString &path : staging.replaced)
            replaced << tree + QLatin1Char('/') + ShellWord(path);
    } else if (staging.tree) {
        replaced = TreeCleanupPaths(tree);
    }
    // Taken from the switch list after what is in place has been left out, so a folder where
    // nothing changes gets no stage.
    const QStringList freshStages = FreshStageFoldersOf(LinuxSwitchEntries(staging), inst);
    // Only the functions that the script uses.
    int functions = FailedFunction | PutFunction;
    // These conditions have to cover every line below that calls one of the functions: a call to a
    // function that was not written fails when the script runs. RemoveLines writes nothing for an
    // empty list, hence the test on replaced.
    if (staging.tree && !staging.earlier.isEmpty())
        functions |= LockFunction;
    if (staging.tree && g_installApps)
        functions |= ModeFunction;
    if (!staging.packages.isEmpty())
        functions |= PlaceFunction;
    if (!replaced.isEmpty())
        functions |= RemoveFunction;
    QStringList lines = ScriptHeader(functions);
    if (!freshStages.isEmpty())
        lines << QString::fromLatin1(g_fresh);
    // The umask keeps folders made by mkdir -p from being writable by others. The stage is one
    // complete shell word, but the folder's name stands inside double quotes in the tree line and
    // therefore needs ShellEscape.
    lines << QString() << QStringLiteral("umask 022")
          << QStringLiteral("stage=%1").arg(ShellWord(ownStage))
          << QStringLiteral("tree=\"$stage/new/%1\"").arg(ShellEscape(QFileInfo(inst).fileName()));
    // Must come before the fresh lines: fresh uses a plain mkdir, which fails when the folder
    // above is missing, and this one may not exist yet. The same goes for the rules folder.
    if (g_installApps)
        lines << QStringLiteral("mkdir -p -- %1 || failed Manuals").arg(ShellWord(DocFolder()));
    if (staging.drivers)
        lines << QStringLiteral("mkdir -p -- %1 || failed %2").arg(g_rulesFolder, ShellWord(LinuxUdevRulesName()));
    // The installation's stage holds the unpacked packages already; every other one starts empty.
    for (const QString &stage : qAsConst(freshStages))
        lines << QStringLiteral("fresh %1 || failed %2").arg(ShellWord(stage), ShellWord(QFileInfo(stage).path()));

    if (staging.tree) {
        lines << QString() << QStringLiteral("# The earlier installation is where the new one starts: what this run does not replace stays.");
        if (!staging.earlier.isEmpty())
            lines << TreeStartLines(staging, ScriptDialect::Gnu);
        else
            lines << QStringLiteral("mkdir -- %1 || failed %2").arg(tree, name);
        // Between the start of the tree and the packages: done later it would delete new files,
        // and left out it would keep old files that a package no longer brings.
        lines << RemoveLines(replaced);
        // Each package was unpacked into a folder named after its archive. place merges that
        // folder into the tree, so where two packages hold the same file the later one wins.
        for (const QString &package : staging.packages)
            lines << QStringLiteral("place \"$stage/pkg/%1\" %2 || failed %3").arg(ShellEscape(package), tree, ShellWord(package));
        if (g_installApps) {
            for (const LinuxApp &app : g_linuxApps) {
                if (!staging.apps.contains(app.id))
                    continue;
                const QString l = QLatin1String(app.launcher);
                // A launcher that is in place already came along with the earlier tree, so it
                // needs no new copy.
                if (Changes(In(inst, l)))
                    lines << QStringLiteral("put 755 %1/%2 %3/%2").arg(g, l, tree);
                // A program that this run does not place keeps its mode from the earlier tree.
                if (Places(QLatin1String(app.package)))
                    lines << QStringLiteral("mode 755 %1/%2").arg(tree, QLatin1String(app.executable));
            }
            if (IsChosen(Vizo) && Places(QStringLiteral("Vizo.zip")))
                lines << QStringLiteral("mode 755 %1/Vizo").arg(tree);
            const QString setup = ShellWord(g_setupBaseName);
            const QString setupSh = ShellWord(g_setupBaseName + QStringLiteral(".sh"));
            // The package calls the installer Setup, and it is renamed before its mode is set
            // under the new name. The test is there because a run without Setup.zip has nothing to
            // rename.
            lines << QStringLiteral("if [ -e %1/Setup ]; then").arg(tree)
                  << QStringLiteral("    mv -fT -- %1/Setup %1/%2 || failed %2").arg(tree, setup)
                  << QStringLiteral("fi");
            if (Changes(In(inst, g_setupBaseName + QStringLiteral(".sh"))))
                lines << QStringLiteral("put 755 %1/%3 %2/%3").arg(g, tree, setupSh);
            // The capital X in the chmod that closes this block keeps execute rights only on
            // folders and on files that have one already, so it preserves what the mode lines
            // gave.
            if (Places(QStringLiteral("Setup.zip")))
                lines << QStringLiteral("mode 755 %1/%2").arg(tree, setup);
            // The manager's InPlace has no check for this file, so it is written anew in every run
            // that builds a tree with applications.
            if (Changes(In(inst, QStringLiteral("Versions.ini"))))
                lines << QStringLiteral("put 644 %1/Versions.ini %2/Versions.ini").arg(g, tree);
        }
        // The modes of an installed tree, set while nobody else can reach it.
        lines << QStringLiteral("{ chown -hR root:root %1 && chmod -R a-st,u=rwX,go=rX %1; } || failed %2").arg(tree, name);
    }

    if (g_installApps) {
        lines << QString();
        // The libraries are moved and not copied, which spares the space for a second set. It has
        // to happen before the unpacked packages are deleted at the end.
        if (staging.qt) {
            const QString qt = ShellWord(StagedPath(g_qt));
            lines << QStringLiteral("{ mv -- \"$stage/pkg/Qt.zip/Qt\" %1 &&").arg(qt)
                  << QStringLiteral("    chown -hR root:root %1 && chmod -R a-st,u=rwX,go=rX %1; } || failed Qt").arg(qt);
        }
        // The conditions repeat those of LinuxSwitchEntries: a file staged without an entry would
        // never be switched, and an entry without its file would have nothing to bring.
        for (const LinuxApp &app : g_linuxApps) {
            if (!staging.apps.contains(app.id))
                continue;
            const QString d = QLatin1String(app.desktopFile);
            const QString l = QLatin1String(app.launcher);
            if (Changes(In(g_applications, d)))
                lines << QStringLiteral("put 644 %1/%2 %3").arg(g, d, ShellWord(StagedPath(In(g_applications, d))));
            // The link points to the installation's final folder and not to "$tree", which is only
            // the place where it is put together; until the switch it may lead to the earlier
            // launcher or to nothing.
            if (Changes(In(g_bin, l)))
                lines << QStringLiteral("ln -s -- %1/%2 %3 || failed %2").arg(i, l, ShellWord(StagedPath(In(g_bin, l))));
        }
        // Depends on the applications alone: the link is made even when this run brings no
        // manuals.
        if (Changes(In(DocFolder(), QStringLiteral("Manuals"))))
            lines << QStringLiteral("ln -s -- %1/Manuals %2 || failed Manuals")
                         .arg(i, ShellWord(StagedPath(In(DocFolder(), QStringLiteral("Manuals")))));
    }
    if (staging.drivers) {
        const QString rules = LinuxUdevRulesName();
        lines << QString();
        if (Changes(In(g_rulesFolder, rules)))
            lines << QStringLiteral("put 644 %1/%2 %3").arg(g, ShellWord(rules), ShellWord(StagedPath(In(g_rulesFolder, rules))));
        // Only the rules file is checked for being in place; the libraries and their links are
        // staged in every driver run, just as the switch list expects them.
        for (const char *library : g_driverLibraries)
            lines << QStringLiteral("put 755 \"$stage/pkg/Drivers.zip/%1\" %2").arg(QLatin1String(library), ShellWord(StagedPath(In(g_lib, QLatin1String(library)))));
        for (const auto &link : g_driverLinks)
            lines << QStringLiteral("ln -s -- %1 %2 || failed %3")
                         .arg(In(g_lib, QLatin1String(link[1])), ShellWord(StagedPath(In(g_lib, QLatin1String(link[0])))), QLatin1String(link[0]));
    }
    const QString logName = QFileInfo(staging.log).fileName();
    lines << QString();
    // Tests recordStaged and not the path, because a record that is only to be removed has a path
    // but no generated file.
    if (staging.recordStaged) {
        lines << QStringLiteral("put 644 %1/%2 %3")
                     .arg(g, ShellWord(QFileInfo(staging.record).fileName()), ShellWord(StagedPath(staging.record)));
    }
    if (Changes(staging.log))
        lines << QStringLiteral("put 644 %1/%2 %3").arg(g, ShellWord(logName), ShellWord(StagedPath(staging.log)));
    // Everything needed has been moved or copied out by now, so only the finished files remain in
    // the stage. A failure of this rm does not change the status, which is 1 only when failed was
    // called.
    lines << QStringLiteral("rm -rf -- \"$stage/pkg\"")
          << QString()
          << QStringLiteral("exit \"$status\"");
    return Lines(lines);
}
