/*
 * Builds the package list and the texts of the launchers, desktop entries, udev rules and root
 * scripts of a Linux installation, and itself writes no file and runs no command. What comes out
 * depends on shared setup state such as g_products, g_installApps and g_installDrivers, so that
 * state has to be settled before the first call and stay the same until the last one. The table of
 * applications ties the parts together: the post-install script looks in the temporary folder for
 * launchers and desktop entries under the table's file names. The clean-up script names many of
 * the places that the other two scripts fill, so a change to an installed place concerns both
 * sides.
 */
#include "LinuxScripts.h"

#include "ShellQuote.h"
#include "UnixScripts.h"

// The "%1" in the icon's path is filled with the brand folder by LinuxIconUrl. Upper and lower
// case count on Linux: Gridmo's launcher is "Gridmo.sh" but its program and package are spelled
// "GRIDMO".
const LinuxApp g_linuxApps[LinuxAppCount] = {
    { Cuebox, "Cuebox.zip", "OEM/%1/Cuebox.ico", "Cuebox.sh", "Cuebox", "Cuebox.ico", "cuebox.desktop" },
    { Stagel, "Stagel.zip", "OEM/%1/Stagel.ico", "Stagel.sh", "Stagel", "Stagel.ico", "stagel.desktop" },
    { Stagel2, "Stagel2.zip", "OEM/%1/Stagel2.ico", "Stagel2.sh", "Stagel2", "Stagel2.ico", "stagel2.desktop" },
    { Gridmo, "GRIDMO.zip", "OEM/%1/Gridmo.ico", "Gridmo.sh", "GRIDMO", "Gridmo.ico", "gridmo.desktop" },
    { SkyVo, "SkyVo.zip", "OEM/%1/SkyVo.ico", "SkyVo.sh", "SkyVo", "SkyVo.ico", "skyvo.desktop" },
};

namespace {

// Must match the folder layout inside the Qt package, which the post-install script copies to
// /usr/local/lib/Qt; another Qt version there needs a new path here.
const QString g_qtLibraryPath = QStringLiteral("/usr/local/lib/Qt/5.14.2/gcc_64/lib:/usr/local/lib");

// Puts no line break after the last line; callers whose file needs one add it.
QString Lines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

// A string value of a desktop entry: backslashes and control characters written as escapes.
QString DesktopString(const QString &value)
{
    // A raw line break in a display name would end the value and let the rest be read as another
    // key of the entry.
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
    // One reserved character is enough to have the whole program quoted; "%" is not among them,
    // since doubling it works without quotes.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    for (const QChar c : program)
        needsQuotes = needsQuotes || reserved.contains(c);
    // Two layers of escaping, in this order because a reader undoes the string escapes first and
    // the quoting second. The program /a b/$x becomes "/a b/\$x" with its quotes, and
    // DesktopString then doubles the backslash: "/a b/\\$x".
    QString arg;
    for (const QChar c : program) {
        if (needsQuotes && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')))
            arg += QLatin1Char('\\');
        arg += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
    }
    return DesktopString(needsQuotes ? QLatin1Char('"') + arg + QLatin1Char('"') : arg);
}

// Matches one USB device by its vendor and product numbers when it is plugged in; mode 0666 lets
// every user read and write it without being root.
QString UdevLine(const char *vendor, const char *product)
{
    return QStringLiteral("SUBSYSTEM == \"usb\", ACTION == \"add\", ATTR{idVendor} == \"%1\", "
                          "ATTR{idProduct} == \"%2\", GROUP = \"plugdev\", MODE = \"0666\"")
        .arg(QLatin1String(vendor), QLatin1String(product));
}

} // namespace

bool IsSelected(ProductId id)
{
    // A product without a selected name counts as not chosen; there is no separate flag.
    return !g_products[id].selectedName.isEmpty();
}

QString LinuxPackageUrl(const QString &name)
{
    return g_serverUrl + QStringLiteral("Lin/") + name;
}

QString LinuxIconUrl(const LinuxApp &app)
{
    return g_serverUrl + QString::fromLatin1(app.iconDownload).arg(g_brandFolder);
}

QStringList LinuxPackageUrls()
{
    QStringList urls;
    // Qt and the setup package come with every run for applications, whichever of them are chosen.
    if (g_installApps) {
        urls << LinuxPackageUrl(QStringLiteral("Qt.zip"));
        for (const LinuxApp &app : g_linuxApps) {
            if (!IsSelected(app.id))
                continue;
            urls << LinuxPackageUrl(QLatin1String(app.package)) << LinuxIconUrl(app);
        }
        // Vizo is not in the table, so it needs its own branch here, in the post-install script
        // and in the clean-up.
        if (IsSelected(Vizo))
            urls << LinuxPackageUrl(QStringLiteral("Vizo.zip")) << LinuxPackageUrl(QStringLiteral("Vizo_Data.zip"));
        urls << LinuxPackageUrl(QStringLiteral("Setup.zip"));
    }
    if (g_installDrivers)
        urls << LinuxPackageUrl(QStringLiteral("Drivers.zip"));
    return urls;
}

QString LinuxDesktopEntry(const LinuxApp &app, const QString &inst)
{
    return Lines({
               QStringLiteral("[Desktop Entry]"),
               QStringLiteral("Encoding=UTF-8"),
               QStringLiteral("Type=Application"),
               QStringLiteral("Terminal=false"),
               QStringLiteral("Name=") + DesktopString(g_products[app.id].selectedName),
               QStringLiteral("Exec=") + DesktopExec(inst + QLatin1Char('/') + QLatin1String(app.launcher)),
               QStringLiteral("Icon=") + DesktopString(inst + QLatin1Char('/') + QLatin1String(app.iconFile)),
               QStringLiteral("Categories=GNOME;Application;Graphics;Other;"),
               QStringLiteral("StartupNotify=true"),
           })
        + QLatin1Char('\n');
}

// The assignment stands before the program on the same line, so the library path holds for that
// program alone.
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
    // LinuxDriverScript uses this name both for the file in the temporary folder and for its place
    // in /etc/udev/rules.d, so the rules have to be written under it.
    return QStringLiteral("60-%1.rules").arg(g_brandTitle);
}

QString LinuxUdevRules()
{
    return Lines({ UdevLine("0403", "9320"), UdevLine("0403", "9321"), UdevLine("0483", "a1df") })
        + QLatin1Char('\n');
}

QString LinuxPostInstallScript(const QString &temp, const QString &inst)
{
    const QString t = ShellWord(temp);
    const QString i = ShellWord(inst);
    const QString brand = ShellWord(g_brandTitle);
    const QString setup = ShellWord(g_setupBaseName);
    const QString setupSh = ShellWord(g_setupBaseName + QStringLiteral(".sh"));
    // The flags choose the shell functions that the lines below call; a call to a further function
    // needs its flag here.
    QStringList lines = ScriptHeader(FailedFunction | PutFunction | ModeFunction);
    // The old Qt folder goes first, because cp -R into an existing folder would create Qt/Qt. The
    // steps are chained, so the first that fails skips the rest and reports Qt once. The capital X
    // gives execute rights only to folders and to files that already had them.
    lines << QString()
          << QStringLiteral("{ rm -rf /usr/local/lib/Qt && cp -R %1/Qt /usr/local/lib/Qt &&").arg(t)
          << QStringLiteral("    chown -hR root:root /usr/local/lib/Qt && chmod -R a-st,u=rwX,go=rX /usr/local/lib/Qt; } || failed Qt")
          << QString()
          << QStringLiteral("# Doc")
          << QStringLiteral("{ mkdir -p /usr/share/doc/%1 && ln -sfn %2/Manuals /usr/share/doc/%1/Manuals; } || failed Manuals")
                 .arg(brand, i)
          << QString()
          << QStringLiteral("# Shortcuts");
    for (const LinuxApp &app : g_linuxApps) {
        if (!IsSelected(app.id))
            continue;
        const QString d = QLatin1String(app.desktopFile);
        const QString l = QLatin1String(app.launcher);
        // For Cuebox, cuebox.desktop and Cuebox.sh come from the temporary folder, while the
        // program is already in the installation folder and only gets its mode. /usr/bin/Cuebox.sh
        // then links to the launcher, replacing an earlier link.
        lines << QStringLiteral("put 644 %1/%2 /usr/share/applications/%2").arg(t, d)
              << QStringLiteral("put 755 %1/%3 %2/%3").arg(t, i, l)
              << QString()
              << QStringLiteral("mode 755 %1/%2").arg(i, QLatin1String(app.executable))
              << QStringLiteral("ln -sfn %1/%2 /usr/bin/%2 || failed %2").arg(i, l)
              << QString();
    }
    if (IsSelected(Vizo))
        lines << QStringLiteral("mode 755 %1/Vizo").arg(i);
    // Setup is renamed before its mode is set, since the mode line uses the new name. With -T the
    // target is taken as the name itself, never as a folder to move into.
    lines << QStringLiteral("if [ -e %1/Setup ]; then").arg(i)
          << QStringLiteral("    mv -fT %1/Setup %1/%2 || failed %2").arg(i, setup)
          << QStringLiteral("fi")
          << QStringLiteral("put 755 %1/%3 %2/%3").arg(t, i, setupSh)
          << QString()
          << QStringLiteral("mode 755 %1/%2").arg(i, setup)
          << QString()
          << QStringLiteral("exit \"$status\"");
    return Lines(lines);
}

QString LinuxDriverScript(const QString &temp)
{
    const QString t = ShellWord(temp);
    const QString rules = LinuxUdevRulesName();
    QStringList lines = ScriptHeader(FailedFunction | PutFunction);
    // The libraries are put in place under their full version numbers, then linked under the
    // shorter names. The restart's output goes to standard error, and its result does not change
    // the status the script ends with.
    lines << QString()
          << QStringLiteral("put 644 %1 %2").arg(ShellWord(temp + QLatin1Char('/') + rules),
                                                 ShellWord(QStringLiteral("/etc/udev/rules.d/") + rules))
          << QStringLiteral("put 755 %1/libftd2xx.so.1.3.6 /usr/local/lib/libftd2xx.so.1.3.6").arg(t)
          << QStringLiteral("put 755 %1/libusb-0.1.so.4.4.4 /usr/local/lib/libusb-0.1.so.4.4.4").arg(t)
          << QString()
          << QStringLiteral("# FTDI")
          << QStringLiteral("ln -sfn /usr/local/lib/libftd2xx.so.1.3.6 /usr/local/lib/libftd2xx.so || failed libftd2xx.so")
          << QString()
          << QStringLiteral("# USB")
          << QStringLiteral("ln -sfn /usr/local/lib/libusb-0.1.so.4.4.4 /usr/local/lib/libusb-0.1.so.4 || failed libusb-0.1.so.4")
          << QString()
          << QStringLiteral("# udev also reads changed rules by itself: a failed restart loses nothing.")
          << QStringLiteral("service udev restart >&2")
          << QString()
          << QStringLiteral("exit \"$status\"");
    return Lines(lines);
}

QString LinuxCleanupScript(const QString &inst)
{
    const QString i = ShellWord(inst);
    // The entries are shell text, not plain paths: fixed and user-dependent parts are quoted
    // beforehand, while the wildcards stay outside the quotes so that the shell can expand them.
    QStringList paths;
    if (g_installApps) {
        // The Qt libraries belong to the applications: a run for the drivers alone keeps them.
        paths << QStringLiteral("/usr/local/lib/Qt");
        for (const char *pattern : { "*.aeb", "*.ini", "*.txt", "*.eff", "*.cfg" })
            paths << QStringLiteral("%1/%2").arg(i, QLatin1String(pattern));
        paths << QStringLiteral("%1/System").arg(i) << QStringLiteral("%1/Tools").arg(i);
        // Applications that are not chosen keep their programs, launchers, links and desktop
        // entries.
        for (const LinuxApp &app : g_linuxApps) {
            if (!IsSelected(app.id))
                continue;
            const QString l = QLatin1String(app.launcher);
            paths << QStringLiteral("/usr/bin/%1").arg(l)
                  << QStringLiteral("%1/%2").arg(i, QLatin1String(app.executable))
                  << QStringLiteral("%1/%2").arg(i, l)
                  << QStringLiteral("/usr/share/applications/%1").arg(QLatin1String(app.desktopFile));
        }
        if (IsSelected(Vizo))
            paths << QStringLiteral("%1/Vizo").arg(i) << QStringLiteral("%1/Vizo_Data").arg(i);
        paths << QStringLiteral("%1/%2").arg(i, ShellWord(g_setupBaseName))
              << QStringLiteral("%1/%2").arg(i, ShellWord(g_setupBaseName + QStringLiteral(".sh")));
    }
    if (g_installManuals)
        paths << QStringLiteral("%1/Manuals").arg(i);
    // The patterns take the links along with the libraries: libusb-0.1.* matches both
    // libusb-0.1.so.4 and libusb-0.1.so.4.4.4.
    if (g_installDrivers)
        paths << QStringLiteral("/usr/local/lib/libftd2xx.*") << QStringLiteral("/usr/local/lib/libusb-0.1.*");

    // The folder is handed over unquoted, unlike the paths, which already carry their quoting.
    return CleanupScript(inst, paths, ScriptDialect::Gnu);
}
