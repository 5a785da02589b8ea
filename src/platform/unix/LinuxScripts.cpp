#include "LinuxScripts.h"

#include "ShellQuote.h"

const LinuxApp g_linuxApps[LinuxAppCount] = {
    { Cuebox, "Cuebox.zip", "OEM/%1/Cuebox.ico", "Cuebox.sh", "Cuebox", "Cuebox.ico", "cuebox.desktop" },
    { Stagel, "Stagel.zip", "OEM/%1/Stagel.ico", "Stagel.sh", "Stagel", "Stagel.ico", "stagel.desktop" },
    { Stagel2, "Stagel2.zip", "OEM/%1/Stagel2.ico", "Stagel2.sh", "Stagel2", "Stagel2.ico", "stagel2.desktop" },
    { Gridmo, "GRIDMO.zip", "OEM/%1/Gridmo.ico", "Gridmo.sh", "GRIDMO", "Gridmo.ico", "gridmo.desktop" },
    { SkyVo, "SkyVo.zip", "OEM/%1/SkyVo.ico", "SkyVo.sh", "SkyVo", "SkyVo.ico", "skyvo.desktop" },
};

namespace {

const QString g_qtLibraryPath = QStringLiteral("/usr/local/lib/Qt/5.14.2/gcc_64/lib:/usr/local/lib");

// A value as one double-quoted shell word.
QString Quoted(const QString &value)
{
    return QLatin1Char('"') + ShellEscape(value) + QLatin1Char('"');
}

QString Lines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

// A string value of a desktop entry: backslashes and control characters written as escapes.
QString DesktopString(const QString &value)
{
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
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    for (const QChar c : program)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString arg;
    for (const QChar c : program) {
        if (needsQuotes && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')))
            arg += QLatin1Char('\\');
        arg += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
    }
    return DesktopString(needsQuotes ? QLatin1Char('"') + arg + QLatin1Char('"') : arg);
}

QString UdevLine(const char *vendor, const char *product)
{
    return QStringLiteral("SUBSYSTEM == \"usb\", ACTION == \"add\", ATTR{idVendor} == \"%1\", "
                          "ATTR{idProduct} == \"%2\", GROUP = \"plugdev\", MODE = \"0666\"")
        .arg(QLatin1String(vendor), QLatin1String(product));
}

} // namespace

bool IsSelected(ProductId id)
{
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
    if (g_installApps) {
        urls << LinuxPackageUrl(QStringLiteral("Qt.zip"));
        for (const LinuxApp &app : g_linuxApps) {
            if (!IsSelected(app.id))
                continue;
            urls << LinuxPackageUrl(QLatin1String(app.package)) << LinuxIconUrl(app);
        }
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

QString LinuxLauncher(const QString &inst, const QString &executable)
{
    // Arguments are handed on, so that the application can also be started with a document.
    return Lines({
               QStringLiteral("#!/bin/sh"),
               QString(),
               QStringLiteral("LD_LIBRARY_PATH=") + g_qtLibraryPath + QLatin1Char(' ')
                   + Quoted(inst + QLatin1Char('/') + executable) + QStringLiteral(" \"$@\""),
           })
        + QLatin1Char('\n');
}

QString LinuxUdevRulesName()
{
    return QStringLiteral("60-%1.rules").arg(g_brandTitle);
}

QString LinuxUdevRules()
{
    return Lines({ UdevLine("0403", "9320"), UdevLine("0403", "9321"), UdevLine("0483", "a1df") })
        + QLatin1Char('\n');
}

QString LinuxPostInstallScript(const QString &temp, const QString &inst)
{
    const QString t = Quoted(temp);
    const QString i = Quoted(inst);
    const QString brand = Quoted(g_brandTitle);
    const QString setup = Quoted(g_setupBaseName);
    const QString setupSh = Quoted(g_setupBaseName + QStringLiteral(".sh"));
    QStringList lines = {
        QStringLiteral("#!/bin/sh"),
        QString(),
        QStringLiteral("sudo cp -r %1/Qt /usr/local/lib").arg(t),
        QString(),
        QStringLiteral("# Doc"),
        QStringLiteral("sudo mkdir /usr/share/doc/%1").arg(brand),
        QStringLiteral("sudo ln -s %1/Manuals /usr/share/doc/%2/Manuals").arg(i, brand),
        QString(),
        QStringLiteral("# Permissions"),
        QStringLiteral("sudo chmod -R a+rw %1").arg(i),
        // The folder stays open for data, but nobody may rename or delete the programs of others.
        QStringLiteral("sudo chmod +t %1").arg(i),
        QString(),
        QStringLiteral("# Shortcuts"),
    };
    for (const LinuxApp &app : g_linuxApps) {
        if (!IsSelected(app.id))
            continue;
        const QString d = QLatin1String(app.desktopFile);
        const QString l = QLatin1String(app.launcher);
        const QString c = QLatin1String(app.iconFile);
        const QString x = QLatin1String(app.executable);
        const QString moveLauncher = QStringLiteral("sudo mv %1/%3 %2/%3").arg(t, i, l);
        const QString moveIcon = QStringLiteral("sudo mv %1/%3 %2/%3").arg(t, i, c);
        lines << QStringLiteral("sudo mv %1/%2 /usr/share/applications/%2").arg(t, d);
        if (app.id == SkyVo)
            lines << moveIcon << moveLauncher;
        else
            lines << moveLauncher << moveIcon;
        lines << QString()
              << QStringLiteral("sudo chmod 755 %1/%2").arg(i, x)
              << QStringLiteral("sudo chmod 755 %1/%2").arg(i, l)
              << QStringLiteral("sudo ln -s %1/%2 /usr/bin/%2").arg(i, l)
              << QString();
    }
    if (IsSelected(Vizo))
        lines << QStringLiteral("sudo chmod 755 %1/Vizo").arg(i);
    lines << QStringLiteral("sudo mv %1/Setup %1/%2").arg(i, setup)
          << QStringLiteral("sudo mv %1/%3 %2/%3").arg(t, i, setupSh)
          << QString()
          << QStringLiteral("sudo chmod 755 %1/%2").arg(i, setup)
          << QStringLiteral("sudo chmod 755 %1/%2").arg(i, setupSh)
          << QString()
          << QStringLiteral("sudo mv %1/%3.cfg %2/%3.cfg").arg(t, i, g_brandFolder)
          << QStringLiteral("sudo mv %1/Firmwares.ini %2/Firmwares.ini").arg(t, i)
          << QString()
          << QStringLiteral("exit 0");
    return Lines(lines);
}

QString LinuxDriverScript(const QString &temp)
{
    const QString t = Quoted(temp);
    return Lines({
        QStringLiteral("#!/bin/sh"),
        QString(),
        QStringLiteral("sudo cp %1 /etc/udev/rules.d").arg(Quoted(temp + QLatin1Char('/') + LinuxUdevRulesName())),
        QStringLiteral("sudo cp %1/libftd2xx.so.1.3.6 /usr/local/lib").arg(t),
        QStringLiteral("sudo cp %1/libusb-0.1.so.4.4.4 /usr/local/lib").arg(t),
        QString(),
        QStringLiteral("# FTDI"),
        QStringLiteral("sudo ln -s /usr/local/lib/libftd2xx.so.1.3.6 /usr/local/lib/libftd2xx.so"),
        QString(),
        QStringLiteral("# USB"),
        QStringLiteral("sudo ln -s /usr/local/lib/libusb-0.1.so.4.4.4 /usr/local/lib/libusb-0.1.so.4"),
        QString(),
        QStringLiteral("service udev restart"),
        QString(),
        QStringLiteral("exit 0"),
    });
}

QString LinuxCleanupScript(const QString &inst)
{
    const QString i = Quoted(inst);
    QStringList lines = { QStringLiteral("#!/bin/sh"), QString() };
    if (g_installApps) {
        // The Qt libraries belong to the applications: a run for the drivers alone keeps them.
        lines << QStringLiteral("sudo rm -r /usr/local/lib/Qt");
        for (const char *pattern : { "*.aeb", "*.ini", "*.txt", "*.eff", "*.cfg" })
            lines << QStringLiteral("sudo rm %1/%2").arg(i, QLatin1String(pattern));
        lines << QString()
              << QStringLiteral("sudo rm -r %1/System").arg(i)
              << QStringLiteral("sudo rm -r %1/Tools").arg(i);
        for (const LinuxApp &app : g_linuxApps) {
            if (!IsSelected(app.id))
                continue;
            const QString l = QLatin1String(app.launcher);
            lines << QStringLiteral("sudo rm /usr/bin/%1").arg(l)
                  << QStringLiteral("sudo rm %1/%2").arg(i, QLatin1String(app.executable))
                  << QStringLiteral("sudo rm %1/%2").arg(i, l)
                  << QStringLiteral("sudo rm /usr/share/applications/%1").arg(QLatin1String(app.desktopFile));
        }
        if (IsSelected(Vizo))
            lines << QStringLiteral("sudo rm %1/Vizo").arg(i) << QStringLiteral("sudo rm -r %1/Vizo_Data").arg(i);
        lines << QStringLiteral("sudo rm %1/%2").arg(i, Quoted(g_setupBaseName))
              << QStringLiteral("sudo rm %1/%2").arg(i, Quoted(g_setupBaseName + QStringLiteral(".sh")))
              << QString();
    }
    if (g_installManuals)
        lines << QStringLiteral("sudo rm -r %1/Manuals").arg(i) << QString();
    if (g_installDrivers) {
        lines << QStringLiteral("# FTDI drivers") << QStringLiteral("sudo rm /usr/local/lib/libftd2xx.*") << QString()
              << QStringLiteral("# Lib USB drivers") << QStringLiteral("sudo rm /usr/local/lib/libusb-0.1.*") << QString();
    }
    lines << QStringLiteral("exit 0");
    return Lines(lines);
}
