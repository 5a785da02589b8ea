#include "MacScripts.h"

#include "ShellQuote.h"
#include "UnixScripts.h"

#include <QList>
#include <QPair>
#include <QXmlStreamReader>

const MacApp g_macApps[MacAppCount] = {
    { Cuebox, "Cuebox", "Cuebox.zip", "OEM/%1/Cuebox.icns", "Cuebox.app", "Cuebox", "Cuebox.icns", { "hx1", "hx2" } },
    { Stagel, "Stagel", "Stagel.zip", "OEM/%1/Stagel.icns", "Stagel.app", "Stagel", "Stagel.icns", { "hx3", nullptr } },
    { Stagel2, "Stagel2", "Stagel2.zip", "OEM/%1/Stagel2.icns", "Stagel2.app", "Stagel2", "Stagel2.icns", { "hx5", nullptr } },
    { Gridmo, "Gridmo", "GRIDMO.zip", "OEM/%1/Gridmo.icns", "GRIDMO.app", "GRIDMO", "Gridmo.icns", { "hx4", nullptr } },
    { SkyVo, "SkyVo", "SkyVo.zip", "OEM/%1/SkyVo.icns", "SkyVo.app", "SkyVo", "SkyVo.icns", { nullptr, nullptr } },
};

namespace {

// How the links of a shared library file are made: with the first version number and the bare
// name, with the bare name only, or under its own name only.
enum LinkForm { VersionAndBareLinks, BareLink, OwnNameOnly };

struct MacLibrary
{
    const char *name;
    const char *version;
    LinkForm form;
    const char *files[9];
};

// In the order in which the post-install and the clean-up script handle them.
const MacLibrary g_macLibraries[] = {
    { "faac", "1.28", VersionAndBareLinks, { "libfaac.0.0.0.dylib" } },
    { "ffmpeg", "2.1.3", VersionAndBareLinks,
      { "libavcodec.55.39.101.dylib", "libavdevice.55.5.100.dylib", "libavfilter.3.90.100.dylib",
        "libavformat.55.19.104.dylib", "libavresample.1.1.0.dylib", "libavutil.52.48.101.dylib",
        "libpostproc.52.3.100.dylib", "libswresample.0.17.104.dylib", "libswscale.2.5.101.dylib" } },
    { "lame", "3.99.5", BareLink, { "libmp3lame.0.dylib" } },
    { "openssl", "1.0.1f", BareLink, { "libcrypto.1.0.0.dylib", "libssl.1.0.0.dylib" } },
    { "x264", "r2197.4", BareLink, { "libx264.125.dylib" } },
    { "xvid", "1.3.2", OwnNameOnly, { "libxvidcore.4.dylib" } },
};

const char *const g_tempPackages[] = { "ffmpeg.zip", "fmod.zip", "Vizo.zip", "Rigkit.zip", "Setup.zip", "Qt.zip",
                                       "Drivers.zip" };

bool Chosen(ProductId id)
{
    return !g_products[id].selectedName.isEmpty();
}

// The bundle of an application in the installation folder, named after its display name.
QString BundleFileName(ProductId id)
{
    return MacFileName(g_products[id].selectedName) + QStringLiteral(".app");
}

QString LibraryFolder(const MacLibrary &library)
{
    return QStringLiteral("/usr/local/Cellar/%1/%2/lib").arg(QLatin1String(library.name), QLatin1String(library.version));
}

// The file name up to its first dot.
QString Stem(const QString &file)
{
    return file.section(QLatin1Char('.'), 0, 0);
}

// A link that replaces whatever link is at its place, never making one inside a linked folder.
QString LinkLine(const QString &target, const QString &link)
{
    return QStringLiteral("ln -sfn %1 %2 || failed %3").arg(target, link, link.section(QLatin1Char('/'), -1));
}

QStringList LinkLines(const MacLibrary &library, const QString &file)
{
    const QString folder = LibraryFolder(library);
    const QString target = folder + QLatin1Char('/') + file;
    const QString bare = Stem(file) + QStringLiteral(".dylib");
    QStringList lines = { LinkLine(target, QStringLiteral("/usr/local/lib/") + file) };
    if (library.form == VersionAndBareLinks) {
        const QString versioned = Stem(file) + QLatin1Char('.') + file.section(QLatin1Char('.'), 1, 1)
            + QStringLiteral(".dylib");
        lines << LinkLine(target, folder + QLatin1Char('/') + versioned)
              << LinkLine(target, QStringLiteral("/usr/local/lib/") + versioned);
    }
    if (library.form != OwnNameOnly)
        lines << LinkLine(target, folder + QLatin1Char('/') + bare) << LinkLine(target, QStringLiteral("/usr/local/lib/") + bare);
    return lines;
}

// The opening of the post-install and the driver script: the chosen functions, then /usr/local/lib
// made where it is missing.
QStringList ScriptStart(int functions)
{
    return ScriptHeader(functions, ScriptDialect::Bsd)
        << QString() << QStringLiteral("# Dependencies") << QStringLiteral("cd /usr") << QStringLiteral("mkdir -p local")
        << QStringLiteral("cd local") << QStringLiteral("mkdir -p lib");
}

// A text as the inside of an AppleScript string. Line breaks are written as escapes too, so that
// no line of the here-document that carries it can ever end it.
QString AppleScriptEscape(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            escaped += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

// A text as XML character data; characters that XML 1.0 cannot hold at all are left out.
QString XmlEscape(const QString &text)
{
    QString escaped;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (c == QLatin1Char('&'))
            escaped += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            escaped += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            escaped += QStringLiteral("&gt;");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("&#13;");
        else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            escaped += c + QString(text.at(++i));
        else if ((u >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n')) && !c.isSurrogate() && u != 0xFFFE
                 && u != 0xFFFF)
            escaped += c;
    }
    return escaped;
}

// A display name in the characters a bundle identifier can hold: blanks go, letters with marks
// keep their base letter, anything else becomes a hyphen. Empty when too little of the name
// survives (fewer letters and digits than other characters) or a dot would start, end or double.
QString IdentifierPart(const QString &displayName)
{
    const QString decomposed = QString(displayName).remove(QLatin1Char(' ')).normalized(QString::NormalizationForm_KD);
    QString part;
    int kept = 0;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const QChar lower = c.toLower();
        const bool alphanumeric = (lower >= QLatin1Char('a') && lower <= QLatin1Char('z'))
            || (lower >= QLatin1Char('0') && lower <= QLatin1Char('9'));
        kept += alphanumeric ? 1 : 0;
        part += alphanumeric || lower == QLatin1Char('.') || lower == QLatin1Char('-') ? lower : QLatin1Char('-');
    }
    const bool badDots = part.startsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char('.'))
        || part.contains(QStringLiteral(".."));
    return kept == 0 || kept * 2 < part.size() || badDots ? QString() : part;
}

// The keys of a package's own property list that the installer does not set, each with its value
// as the package wrote it; none when the list cannot be read as XML.
QList<QPair<QString, QString>> PackageKeys(const QString &plist)
{
    static const QStringList set = { QStringLiteral("CFBundleName"), QStringLiteral("CFBundlePackageType"),
                                     QStringLiteral("CFBundleExecutable"), QStringLiteral("CFBundleIdentifier"),
                                     QStringLiteral("CFBundleIconFile"), QStringLiteral("CFBundleDocumentTypes") };
    QList<QPair<QString, QString>> kept;
    QXmlStreamReader xml(plist);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist") || !xml.readNextStartElement()
        || xml.name() != QLatin1String("dict"))
        return {};
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return {};
        const QString key = xml.readElementText();
        const qint64 start = xml.characterOffset();
        if (!xml.readNextStartElement())
            return {};
        xml.skipCurrentElement();
        if (!set.contains(key))
            kept.append({ key, plist.mid(int(start), int(xml.characterOffset() - start)).trimmed() });
    }
    return xml.hasError() ? QList<QPair<QString, QString>>() : kept;
}

} // namespace

QString MacPackageUrl(const QString &name)
{
    return g_serverUrl + QStringLiteral("Mac/") + name;
}

QString MacIconUrl(const MacApp &app)
{
    return g_serverUrl + QString::fromLatin1(app.iconDownload).arg(g_brandFolder);
}

QStringList MacPackageUrls()
{
    QStringList urls;
    if (g_installApps) {
        for (const char *package : { "ffmpeg.zip", "fmod.zip", "Tools.zip", "Misc.zip" })
            urls << MacPackageUrl(QLatin1String(package));
        for (const MacApp &app : g_macApps) {
            if (Chosen(app.id))
                urls << MacPackageUrl(QLatin1String(app.package)) << MacIconUrl(app);
        }
        if (Chosen(Vizo))
            urls << MacPackageUrl(QStringLiteral("Vizo.zip"));
        if (Chosen(Rigkit))
            urls << MacPackageUrl(QStringLiteral("Rigkit.zip"));
        urls << MacPackageUrl(QStringLiteral("Setup.zip"));
    }
    if (g_installDrivers)
        urls << MacPackageUrl(QStringLiteral("Drivers.zip"));
    return urls;
}

QString MacBundleProgram(const QString &package)
{
    QString bundle;
    for (const MacApp &app : g_macApps) {
        if (package == QLatin1String(app.package))
            bundle = QLatin1String(app.bundle);
    }
    if (package == QLatin1String("Vizo.zip") || package == QLatin1String("Rigkit.zip"))
        bundle = package.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".app");
    return bundle.isEmpty() ? QString() : bundle + QStringLiteral("/Contents/MacOS/") + bundle.chopped(4);
}

bool MacUnpacksIntoTemp(const QString &fileName)
{
    for (const MacApp &app : g_macApps) {
        if (fileName == QLatin1String(app.package))
            return true;
    }
    for (const char *package : g_tempPackages) {
        if (fileName == QLatin1String(package))
            return true;
    }
    return false;
}

QString MacFileName(const QString &displayName)
{
    return QString(displayName).replace(QLatin1Char('/'), QLatin1Char(':'));
}

QString MacBundleIdentifier(ProductId id)
{
    // The application's key where too little of a name survives or two chosen names meet: the
    // keys differ, so every application keeps an identifier of its own.
    QString identifiers[MacAppCount];
    bool byKey[MacAppCount] = {};
    const auto keyed = [&](int index) {
        byKey[index] = true;
        identifiers[index] = g_brandFolder + QLatin1Char('.') + ProductKey(g_macApps[index].id).toLower();
    };
    int self = -1;
    for (int index = 0; index < MacAppCount; ++index) {
        if (g_macApps[index].id == id)
            self = index;
        const QString part = IdentifierPart(g_products[g_macApps[index].id].selectedName);
        if (part.isEmpty())
            keyed(index);
        else
            identifiers[index] = g_brandFolder + QLatin1Char('.') + part;
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (int a = 0; a < MacAppCount; ++a) {
            for (int b = a + 1; b < MacAppCount; ++b) {
                if (!Chosen(g_macApps[a].id) || !Chosen(g_macApps[b].id) || identifiers[a] != identifiers[b])
                    continue;
                for (const int index : { a, b }) {
                    if (!byKey[index]) {
                        keyed(index);
                        changed = true;
                    }
                }
            }
        }
    }
    return self < 0 ? QString() : identifiers[self];
}

QString MacInfoPlist(const MacApp &app, const QString &packagePlist)
{
    const auto entry = [](const QString &indent, const QString &key, const QString &value) {
        return QStringList{ indent + QStringLiteral("<key>") + key + QStringLiteral("</key>"),
                            indent + QStringLiteral("<string>") + value + QStringLiteral("</string>") };
    };
    const QString level1(4, QLatin1Char(' '));
    const QString level3(12, QLatin1Char(' '));
    const QString icon = QLatin1String(app.iconFile);
    const QString name = g_products[app.id].selectedName;
    QStringList lines = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"),
        QStringLiteral("<plist version=\"1.0\">"),
        QStringLiteral("<dict>"),
    };
    lines << entry(level1, QStringLiteral("CFBundleName"), XmlEscape(name))
          << entry(level1, QStringLiteral("CFBundlePackageType"), QStringLiteral("APPL"))
          << entry(level1, QStringLiteral("CFBundleExecutable"), QLatin1String(app.executable))
          << entry(level1, QStringLiteral("CFBundleIdentifier"), MacBundleIdentifier(app.id))
          << entry(level1, QStringLiteral("CFBundleIconFile"), icon);
    if (app.extensions[0]) {
        lines << level1 + QStringLiteral("<key>CFBundleDocumentTypes</key>") << level1 + QStringLiteral("<array>")
              << QStringLiteral("        <dict>")
              << entry(level3, QStringLiteral("CFBundleTypeName"), QStringLiteral("show"))
              << entry(level3, QStringLiteral("CFBundleTypeIconFile"), icon)
              << entry(level3, QStringLiteral("CFBundleTypeRole"), QStringLiteral("Editor"))
              << level3 + QStringLiteral("<key>CFBundleTypeExtensions</key>") << level3 + QStringLiteral("<array>");
        for (const char *extension : app.extensions) {
            if (extension)
                lines << QStringLiteral("                <string>%1</string>").arg(QLatin1String(extension));
        }
        lines << level3 + QStringLiteral("</array>") << QStringLiteral("        </dict>") << level1 + QStringLiteral("</array>");
    }
    // The package's own keys (its version, the system it needs) stay as it wrote them.
    for (const auto &key : PackageKeys(packagePlist))
        lines << level1 + QStringLiteral("<key>") + XmlEscape(key.first) + QStringLiteral("</key>") << level1 + key.second;
    lines << QStringLiteral("</dict>") << QStringLiteral("</plist>");
    return lines.join(QLatin1Char('\n'));
}

QString MacPostInstallScript(const QString &temp, const QString &inst)
{
    const QString t = ShellWord(temp);
    const QString i = ShellWord(inst);
    QStringList lines = ScriptStart(FailedFunction | PutFunction | PlaceFunction);
    lines << QStringLiteral("mkdir -p Cellar") << QString();
    for (const MacLibrary &library : g_macLibraries) {
        const QString d = QLatin1String(library.name);
        const QString folder = LibraryFolder(library);
        const bool engines = d == QLatin1String("openssl");
        lines << QStringLiteral("# ") + d << QStringLiteral("cd /usr/local/Cellar") << QStringLiteral("mkdir -p ") + d
              << QStringLiteral("cd ") + d << QStringLiteral("mkdir -p ") + QLatin1String(library.version)
              << QStringLiteral("cd ") + QLatin1String(library.version) << QStringLiteral("mkdir -p lib");
        if (engines)
            lines << QStringLiteral("cd lib") << QStringLiteral("mkdir -p engines");
        // With its folders: openssl brings its engines in one.
        lines << QString() << QStringLiteral("cp -R %1/ffmpeg/Cellar/%2/* %3 || failed %2").arg(t, d, folder) << QString();
        for (const char *file : library.files) {
            if (file)
                lines << LinkLines(library, QLatin1String(file)) << QString();
        }
    }
    lines << QStringLiteral("# fmod") << QStringLiteral("rm -f /usr/local/lib/libfmod.*")
          << QStringLiteral("put 755 %1/fmod/libfmod.dylib /usr/local/lib/libfmod.dylib").arg(t) << QString()
          << QStringLiteral("# Applications") << QString();
    const auto placeLine = [&](const QString &from, const QString &to) {
        return QStringLiteral("place %1/%2 %3/%4 || failed %4").arg(t, from, i, ShellWord(to));
    };
    for (const MacApp &app : g_macApps) {
        if (Chosen(app.id))
            lines << QStringLiteral("# ") + QLatin1String(app.name) << placeLine(QLatin1String(app.bundle), BundleFileName(app.id))
                  << QString();
    }
    for (const ProductId id : { Vizo, Rigkit }) {
        if (!Chosen(id))
            continue;
        const QString bundle = id == Vizo ? QStringLiteral("Vizo.app") : QStringLiteral("Rigkit.app");
        lines << QStringLiteral("# ") + bundle.section(QLatin1Char('.'), 0, 0) << placeLine(bundle, bundle) << QString();
    }
    lines << QStringLiteral("# Setup") << placeLine(QStringLiteral("Setup.app"), g_setupBaseName + QStringLiteral(".app"))
          << QString() << placeLine(QStringLiteral("Firmwares.ini"), QStringLiteral("Firmwares.ini")) << QString()
          // The tree belongs to root and nobody else may change it: folders and programs 755,
          // other files 644; links are changed themselves, never followed.
          << QStringLiteral("# Permissions")
          << QStringLiteral("{ chown -hR root %1 && chmod -R u=rwX,go=rX %1 && chgrp -hR staff %1; } || failed %1").arg(i)
          << QString() << QStringLiteral("# Shortcuts");
    for (const MacApp &app : g_macApps) {
        if (!Chosen(app.id))
            continue;
        // The delimiter is quoted: the shell takes the AppleScript as it stands.
        const QString target = inst + QLatin1Char('/') + BundleFileName(app.id);
        // Finder's answer goes away; a refusal (the privacy prompt answered No) names the alias.
        lines << QStringLiteral("# ") + QLatin1String(app.name)
              << QStringLiteral("if ! osascript >/dev/null <<'END_SCRIPT'") << QStringLiteral("tell application \"Finder\"")
              << QStringLiteral("make new alias to file (posix file \"%1\") at desktop").arg(AppleScriptEscape(target))
              << QStringLiteral("end tell") << QStringLiteral("END_SCRIPT") << QStringLiteral("then")
              << QStringLiteral("    failed %1").arg(ShellWord(MacFileName(g_products[app.id].selectedName)))
              << QStringLiteral("fi") << QString();
    }
    lines << QStringLiteral("exit \"$status\"");
    return lines.join(QLatin1Char('\n'));
}

QString MacDriverScript(const QString &temp)
{
    const QString t = ShellWord(temp);
    // The links are made in /usr/local itself; the clean-up removes them there.
    return (ScriptStart(FailedFunction | PutFunction) + QStringList{
        QString(),
        QStringLiteral("# FTDI drivers"),
        QStringLiteral("put 755 %1/libftd2xx.1.2.2.dylib /usr/local/lib/libftd2xx.1.2.2.dylib").arg(t),
        LinkLine(QStringLiteral("/usr/local/lib/libftd2xx.1.2.2.dylib"), QStringLiteral("/usr/local/libftd2xx.dylib")),
        QString(),
        QStringLiteral("# Lib USB drivers"),
        QStringLiteral("put 755 %1/libusb-0.1.4.dylib /usr/local/lib/libusb-0.1.4.dylib").arg(t),
        LinkLine(QStringLiteral("/usr/local/lib/libusb-0.1.4.dylib"), QStringLiteral("/usr/local/libusb.dylib")),
        QStringLiteral("put 755 %1/libusb-1.0.0.dylib /usr/local/lib/libusb-1.0.0.dylib").arg(t),
        LinkLine(QStringLiteral("/usr/local/lib/libusb-1.0.0.dylib"), QStringLiteral("/usr/local/libusb-1.0.dylib")),
        QString(),
        QStringLiteral("exit \"$status\""),
    }).join(QLatin1Char('\n'));
}

QString MacCleanupScript(const QString &inst)
{
    const QString i = ShellWord(inst);
    QStringList paths;
    if (g_installApps) {
        for (const char *pattern : { "*.aeb", "*.ini", "*.txt", "*.eff", "*.cfg", "*.dylib" })
            paths << QStringLiteral("%1/%2").arg(i, QLatin1String(pattern));
        paths << QStringLiteral("%1/System").arg(i) << QStringLiteral("%1/Tools").arg(i);
        for (const MacApp &app : g_macApps) {
            if (Chosen(app.id))
                paths << QStringLiteral("%1/%2").arg(i, ShellWord(BundleFileName(app.id)));
        }
        if (Chosen(Vizo))
            paths << QStringLiteral("%1/Vizo.app").arg(i);
        if (Chosen(Rigkit))
            paths << QStringLiteral("%1/Rigkit.app").arg(i);
        paths << QStringLiteral("%1/%2").arg(i, ShellWord(g_setupBaseName + QStringLiteral(".app")));
        for (const MacLibrary &library : g_macLibraries) {
            const QString folder = LibraryFolder(library);
            if (QLatin1String(library.name) == QLatin1String("openssl"))
                paths << folder + QStringLiteral("/engines/*");
            for (const char *file : library.files) {
                if (!file)
                    continue;
                const QString stem = Stem(QLatin1String(file));
                paths << QStringLiteral("/usr/local/lib/%1.*").arg(stem) << QStringLiteral("%1/%2.*").arg(folder, stem);
            }
        }
        paths << QStringLiteral("/usr/local/lib/libfmod.*");
    }
    if (g_installManuals)
        paths << QStringLiteral("%1/Manuals").arg(i);
    if (g_installDrivers) {
        // The driver script makes its links in /usr/local, not in /usr/local/lib.
        paths << QStringLiteral("/usr/local/lib/libftd2xx.*") << QStringLiteral("/usr/local/libftd2xx.dylib")
              << QStringLiteral("/usr/local/lib/libusb-0.1.4.dylib") << QStringLiteral("/usr/local/libusb.dylib")
              << QStringLiteral("/usr/local/lib/libusb-1.0.0.dylib") << QStringLiteral("/usr/local/libusb-1.0.dylib");
    }
    return CleanupScript(inst, paths, ScriptDialect::Bsd);
}

QString MacDesktopAlias(const QString &home, const QString &displayName)
{
    return home + QStringLiteral("/Desktop/") + MacFileName(displayName);
}
