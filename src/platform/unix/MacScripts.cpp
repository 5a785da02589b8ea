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

// The links of a library file, each as its target and its path, in script order.
QList<MacPlace> LibraryLinks(const MacLibrary &library, const QString &file)
{
    const QString folder = LibraryFolder(library);
    const QString target = folder + QLatin1Char('/') + file;
    const QString bare = Stem(file) + QStringLiteral(".dylib");
    QList<MacPlace> links = { { QStringLiteral("/usr/local/lib/") + file, target } };
    if (library.form == VersionAndBareLinks) {
        const QString versioned = Stem(file) + QLatin1Char('.') + file.section(QLatin1Char('.'), 1, 1)
            + QStringLiteral(".dylib");
        links.append({ folder + QLatin1Char('/') + versioned, target });
        links.append({ QStringLiteral("/usr/local/lib/") + versioned, target });
    }
    if (library.form != OwnNameOnly) {
        links.append({ folder + QLatin1Char('/') + bare, target });
        links.append({ QStringLiteral("/usr/local/lib/") + bare, target });
    }
    return links;
}

// A place that other software shares: /usr/local itself and /usr/local/lib, not a library's own
// folder.
bool IsSharedPlace(const QString &path)
{
    return !path.startsWith(QLatin1String("/usr/local/Cellar/"));
}

// A link made where it is free or this installer's; in a library's own folder one replaces
// whatever link is there. Never made inside a linked folder.
QString LinkLine(const MacPlace &link)
{
    if (IsSharedPlace(link.path))
        return QStringLiteral("link %1 %2").arg(link.target, link.path);
    return QStringLiteral("ln -sfn %1 %2 || failed %3").arg(link.target, link.path, link.path.section(QLatin1Char('/'), -1));
}

// The install log's name for the scripts, and the functions that keep to this installer's own
// files in the shared places: the log names them, or a link there leads to this installer's target.
QStringList SharedPlaceFunctions(const QString &log)
{
    return {
        QStringLiteral("log=") + ShellWord(log),
        QStringLiteral(R"sh(claim() {
    if grep -qxF "Owned=$1" "$log" 2>/dev/null; then
        return 0
    fi
    if [ -e "$1" ] || [ -L "$1" ]; then
        [ -n "$2" ] && [ -L "$1" ] && [ "$(readlink "$1")" = "$2" ] || return 1
    fi
    printf '\nOwned=%s' "$1" >> "$log"
})sh"),
        QStringLiteral(R"sh(link() {
    { claim "$2" "$1" && ln -sfn "$1" "$2"; } || failed "${2##*/}"
})sh"),
        QStringLiteral(R"sh(own() {
    if claim "$3"; then
        put "$@"
    else
        failed "${3##*/}"
    fi
})sh"),
    };
}

const MacPlace g_fmodPlace = { QStringLiteral("/usr/local/lib/libfmod.dylib"), QString() };

// The driver libraries, each followed by its link in /usr/local, in script order.
QList<MacPlace> DriverPlaces()
{
    static const char *const drivers[][2] = { { "libftd2xx.1.2.2.dylib", "libftd2xx.dylib" },
                                               { "libusb-0.1.4.dylib", "libusb.dylib" },
                                               { "libusb-1.0.0.dylib", "libusb-1.0.dylib" } };
    QList<MacPlace> places;
    for (const auto &driver : drivers) {
        const QString library = QStringLiteral("/usr/local/lib/") + QLatin1String(driver[0]);
        places.append({ library, QString() });
        places.append({ QStringLiteral("/usr/local/") + QLatin1String(driver[1]), library });
    }
    return places;
}

// The shared places of the shared libraries: their links in /usr/local/lib, then fmod's library.
QList<MacPlace> LibraryPlaces()
{
    QList<MacPlace> places;
    for (const MacLibrary &library : g_macLibraries) {
        for (const char *file : library.files) {
            if (!file)
                continue;
            for (const MacPlace &link : LibraryLinks(library, QLatin1String(file))) {
                if (IsSharedPlace(link.path))
                    places << link;
            }
        }
    }
    return places << g_fmodPlace;
}

// The opening of the post-install and the driver script: the chosen functions and those of the
// shared places, then /usr/local/lib made where it is missing.
QStringList ScriptStart(int functions, const QString &log)
{
    return ScriptHeader(functions, ScriptDialect::Bsd) + SharedPlaceFunctions(log)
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

QString MacPostInstallScript(const QString &temp, const QString &inst, const QString &log)
{
    const QString t = ShellWord(temp);
    const QString i = ShellWord(inst);
    QStringList lines = ScriptStart(FailedFunction | PutFunction | PlaceFunction, log);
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
            if (!file)
                continue;
            for (const MacPlace &link : LibraryLinks(library, QLatin1String(file)))
                lines << LinkLine(link);
            lines << QString();
        }
    }
    lines << QStringLiteral("# fmod") << QStringLiteral("own 755 %1/fmod/libfmod.dylib %2").arg(t, g_fmodPlace.path) << QString()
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

QString MacDriverScript(const QString &temp, const QString &log)
{
    const QString t = ShellWord(temp);
    QStringList lines = ScriptStart(FailedFunction | PutFunction, log);
    // The links are made in /usr/local itself; the clean-up removes them there.
    const QList<MacPlace> places = DriverPlaces();
    for (int index = 0; index < places.size(); index += 2) {
        const MacPlace &library = places.at(index);
        if (index == 0)
            lines << QString() << QStringLiteral("# FTDI drivers");
        else if (index == 2)
            lines << QString() << QStringLiteral("# Lib USB drivers");
        lines << QStringLiteral("own 755 %1/%2 %3").arg(t, library.path.section(QLatin1Char('/'), -1), library.path)
              << LinkLine(places.at(index + 1));
    }
    lines << QString() << QStringLiteral("exit \"$status\"");
    return lines.join(QLatin1Char('\n'));
}

QString MacCleanupScript(const QString &inst, const QStringList &owned)
{
    // Of the shared places only this installer's own, in script order.
    const auto ownedOf = [&owned](const QList<MacPlace> &places) {
        QStringList paths;
        for (const MacPlace &place : places) {
            if (owned.contains(place.path))
                paths << place.path;
        }
        return paths;
    };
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
        // The libraries' own folders are this installer's whole.
        for (const MacLibrary &library : g_macLibraries) {
            const QString folder = LibraryFolder(library);
            if (QLatin1String(library.name) == QLatin1String("openssl"))
                paths << folder + QStringLiteral("/engines/*");
            for (const char *file : library.files) {
                if (file)
                    paths << QStringLiteral("%1/%2.*").arg(folder, Stem(QLatin1String(file)));
            }
        }
        paths << ownedOf(LibraryPlaces());
    }
    if (g_installManuals)
        paths << QStringLiteral("%1/Manuals").arg(i);
    if (g_installDrivers)
        paths << ownedOf(DriverPlaces());
    return CleanupScript(inst, paths, ScriptDialect::Bsd);
}

QList<MacPlace> MacSharedPlaces()
{
    return LibraryPlaces() + DriverPlaces();
}

QString MacDesktopAlias(const QString &home, const QString &displayName)
{
    return home + QStringLiteral("/Desktop/") + MacFileName(displayName);
}
