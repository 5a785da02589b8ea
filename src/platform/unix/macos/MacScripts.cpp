/*
 * Builds the texts of a macOS installation or removal from the setup state: download URLs,
 * property lists, the shell scripts, the Finder request and the list of places to switch. It runs
 * nothing and writes no file; CMacSetupManager saves and runs what it returns. Two constant
 * tables, the applications and the shared libraries, feed small helpers that derive paths and
 * links, so that assembly, switch and clean-up name the same places. The choices are read from
 * global state at each call, so they must be final before a script is built. MacAssembleScript and
 * MacSwitchEntries belong together and need the same staging, as one fills the stages that the
 * other lists.
 */
#include "platform/unix/macos/MacScripts.h"

#include "platform/unix/ShellQuote.h"
#include "platform/unix/TransactionScripts.h"
#include "platform/unix/UnixScripts.h"

#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QXmlStreamReader>

// The package and bundle names are compared and used exactly as spelled, so "GRIDMO.zip" and
// "Gridmo.icns" keep their different cases. A row's extensions fill from the front: MacInfoPlist
// looks at the first one to decide whether the application has document types at all. The row
// order is also the order of the bundles in the assembly and clean-up scripts.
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

// One library with a folder of its own, /usr/local/Cellar/name/version/lib, and links to its
// files. The name is also the library's folder inside ffmpeg.zip, and it goes into scripts without
// quotes, so it must stay free of blanks and shell characters.
struct MacLibrary
{
    const char *name;
    const char *version;
    LinkForm form;
    // The unused places are null and the loops skip them. The ffmpeg row fills all nine, so no
    // null ends the list there and a loop must go by the array's size.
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

// The packages that the assembly takes apart; the content of every other goes into the tree.
const char *const g_takenApart[] = { "ffmpeg.zip", "fmod.zip", "Vizo.zip", "Rigkit.zip", "Setup.zip", "Drivers.zip" };

QString LibraryFolder(const MacLibrary &library)
{
    return QStringLiteral("/usr/local/Cellar/%1/%2/lib").arg(QLatin1String(library.name), QLatin1String(library.version));
}

// The file name up to its first dot.
QString Stem(const QString &file)
{
    // For example "libavcodec.55.39.101.dylib" gives "libavcodec", and "libusb-1.0.0.dylib" gives
    // "libusb-1".
    return file.section(QLatin1Char('.'), 0, 0);
}

// The links of a library file, each as its target and its path, in script order.
QList<MacPlace> LibraryLinks(const MacLibrary &library, const QString &file)
{
    // With VersionAndBareLinks, "libavcodec.55.39.101.dylib" gets five links: its own name in
    // /usr/local/lib, then "libavcodec.55.dylib" and "libavcodec.dylib", each in the library's
    // folder and in /usr/local/lib. With BareLink, "libmp3lame.0.dylib" gets three, and
    // OwnNameOnly leaves just the first.
    const QString folder = LibraryFolder(library);
    const QString target = folder + QLatin1Char('/') + file;
    const QString bare = Stem(file) + QStringLiteral(".dylib");
    // The file itself lies in the library's folder under this name, so its own name needs a link
    // in /usr/local/lib only.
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

// An empty target marks a place that holds a copied file; a place with a target is a link.
// MacAssembleScript chooses between ln and put by this.
const MacPlace g_fmodPlace = { QStringLiteral("/usr/local/lib/libfmod.dylib"), QString() };

// The driver libraries, each followed by its link in /usr/local, in script order.
QList<MacPlace> DriverPlaces()
{
    static const char *const drivers[][2] = { { "libftd2xx.1.2.2.dylib", "libftd2xx.dylib" },
                                               { "libusb-0.1.4.dylib", "libusb.dylib" },
                                               { "libusb-1.0.0.dylib", "libusb-1.0.dylib" } };
    QList<MacPlace> places;
    for (const auto &driver : drivers) {
        // The library's path is also the target of its link: /usr/local/libftd2xx.dylib leads to
        // /usr/local/lib/libftd2xx.1.2.2.dylib. The library comes first in the list, so it is
        // switched before the link that leads to it.
        const QString library = QStringLiteral("/usr/local/lib/") + QLatin1String(driver[0]);
        places.append({ library, QString() });
        places.append({ QStringLiteral("/usr/local/") + QLatin1String(driver[1]), library });
    }
    return places;
}

// The links of the shared libraries in /usr/local/lib, or those in the libraries' own folders.
QList<MacPlace> LibraryLinks(const MacLibrary &library, bool shared)
{
    QList<MacPlace> places;
    for (const char *file : library.files) {
        if (!file)
            continue;
        // The conversion to QLatin1String picks the overload that takes a file name. A bare const
        // char pointer would convert to bool instead and call this same function again without
        // end.
        for (const MacPlace &link : LibraryLinks(library, QLatin1String(file))) {
            if (IsSharedPlace(link.path) == shared)
                places << link;
        }
    }
    return places;
}

// The shared places of the shared libraries: their links in /usr/local/lib.
QList<MacPlace> LinkPlaces()
{
    QList<MacPlace> places;
    for (const MacLibrary &library : g_macLibraries)
        places << LibraryLinks(library, true);
    return places;
}

// What the chosen applications bring into the installation folder i (a shell word) and replace
// there; the manuals come apart.
QStringList TreeAppPaths(const QString &i)
{
    // The folder arrives quoted, either as the real installation path or as "$tree" of the stage,
    // which lets the clean-up and the assembly share this list. The patterns are added outside the
    // quotes because the shell has to expand them.
    QStringList paths;
    for (const char *pattern : { "*.aeb", "*.ini", "*.txt", "*.eff", "*.cfg", "*.dylib" })
        paths << QStringLiteral("%1/%2").arg(i, QLatin1String(pattern));
    paths << QStringLiteral("%1/System").arg(i) << QStringLiteral("%1/Tools").arg(i);
    for (const MacApp &app : g_macApps) {
        // An application that is not chosen keeps its bundle. The bundle goes by the name chosen
        // for display, so one installed earlier under another name is not matched.
        if (IsChosen(app.id))
            paths << QStringLiteral("%1/%2").arg(i, ShellWord(MacBundleFileName(app.id)));
    }
    if (IsChosen(Vizo))
        paths << QStringLiteral("%1/Vizo.app").arg(i);
    if (IsChosen(Rigkit))
        paths << QStringLiteral("%1/Rigkit.app").arg(i);
    paths << QStringLiteral("%1/%2").arg(i, ShellWord(g_setupBaseName + QStringLiteral(".app")));
    return paths;
}

QString Lines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

QString LibraryParent(const MacLibrary &library)
{
    return QStringLiteral("/usr/local/Cellar/") + QLatin1String(library.name);
}

// The folder of a library's version, which the switch replaces whole.
QString VersionFolder(const MacLibrary &library)
{
    // For lame this is /usr/local/Cellar/lame/3.99.5, and LibraryFolder is the "lib" folder inside
    // it. Other versions beside it are not touched by the switch.
    return LibraryParent(library) + QLatin1Char('/') + QLatin1String(library.version);
}

// A text as the inside of an AppleScript string. Line breaks are written as escapes too, so that
// the script stays the one request it is meant to be.
QString AppleScriptEscape(const QString &text)
{
    // A quote or backslash left as it is would end the string early or change the character after
    // it. The name My "A" becomes My \"A\".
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
    // The carriage return is written as a character reference because an XML reader turns a raw
    // one into a line feed. A surrogate pair is copied as a unit, with i moved past its second
    // half; a lone surrogate is dropped, as are control characters other than tab and line feed.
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
    // The decomposition splits a letter with a mark into the letter and the mark, and the loop
    // then skips the mark: "Café Show 2" ends as "cafeshow2".
    const QString decomposed = QString(displayName).remove(QLatin1Char(' ')).normalized(QString::NormalizationForm_KD);
    QString part;
    int kept = 0;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const QChar lower = c.toLower();
        const bool alphanumeric = (lower >= QLatin1Char('a') && lower <= QLatin1Char('z'))
            || (lower >= QLatin1Char('0') && lower <= QLatin1Char('9'));
        // Counts only letters and digits; dots and hyphens lengthen the part without counting as
        // kept.
        kept += alphanumeric ? 1 : 0;
        part += alphanumeric || lower == QLatin1Char('.') || lower == QLatin1Char('-') ? lower : QLatin1Char('-');
    }
    const bool badDots = part.startsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char('.'))
        || part.contains(QStringLiteral(".."));
    // "A+B" becomes "a-b" with two of three characters kept and passes. "C++" becomes "c--" with
    // one of three kept, and since 2 is less than 3 it gives an empty text. The caller then falls
    // back to the application's key.
    return kept == 0 || kept * 2 < part.size() || badDots ? QString() : part;
}

// The keys of a package's own property list that the installer does not set, each with its value
// as the package wrote it; none when the list cannot be read as XML.
QList<QPair<QString, QString>> PackageKeys(const QString &plist)
{
    // These are the keys that MacInfoPlist writes itself. A key added there has to be added here
    // too, or a package that brings it would put it into the list twice.
    static const QStringList set = { QStringLiteral("CFBundleName"), QStringLiteral("CFBundlePackageType"),
                                     QStringLiteral("CFBundleExecutable"), QStringLiteral("CFBundleIdentifier"),
                                     QStringLiteral("CFBundleIconFile"), QStringLiteral("CFBundleDocumentTypes") };
    QList<QPair<QString, QString>> kept;
    // An empty text, as when the package brought no list, has no start element and ends at the
    // check below with no keys.
    QXmlStreamReader xml(plist);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist") || !xml.readNextStartElement()
        || xml.name() != QLatin1String("dict"))
        return {};
    // The children of the dictionary come in pairs, a key and then its value. Any other sequence
    // discards the whole list, including the keys collected so far.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return {};
        const QString key = xml.readElementText();
        // The reader stands right behind the closing key tag here and behind the whole value after
        // skipCurrentElement. The text between the two offsets is the value with its tags, so
        // nested arrays and dictionaries come through unchanged.
        const qint64 start = xml.characterOffset();
        if (!xml.readNextStartElement())
            return {};
        xml.skipCurrentElement();
        if (!set.contains(key))
            kept.append({ key, plist.mid(int(start), int(xml.characterOffset() - start)).trimmed() });
    }
    // An error ends the loop just as the end of the dictionary does, so it must be asked for here.
    // Without this a damaged list would give part of its keys.
    return xml.hasError() ? QList<QPair<QString, QString>>() : kept;
}

} // namespace

QString MacPackageUrl(const QString &name)
{
    return g_serverUrl + QStringLiteral("Mac/") + name;
}

QStringList MacProductUrls(ProductId id)
{
    // An application gives two URLs, its package and then its icon. Vizo and Rigkit have a package
    // alone, and any other product gives an empty list, which lets MacPackageUrls ask for every
    // id.
    for (const MacApp &app : g_macApps) {
        if (app.id == id)
            return { MacPackageUrl(QLatin1String(app.package)), IconUrl(app.iconDownload) };
    }
    if (id == Vizo)
        return { MacPackageUrl(QStringLiteral("Vizo.zip")) };
    if (id == Rigkit)
        return { MacPackageUrl(QStringLiteral("Rigkit.zip")) };
    return {};
}

QStringList MacPackageUrls()
{
    // The order is the shared packages, the chosen products by id, Setup.zip and then the drivers.
    // With neither applications nor drivers chosen the list is empty.
    QStringList urls;
    if (g_installApps) {
        for (const char *package : { "ffmpeg.zip", "fmod.zip", "Tools.zip", "Misc.zip" })
            urls << MacPackageUrl(QLatin1String(package));
        for (int id = 0; id < ProductCount; ++id) {
            if (IsChosen(ProductId(id)))
                urls << MacProductUrls(ProductId(id));
        }
        urls << MacPackageUrl(QStringLiteral("Setup.zip"));
    }
    if (g_installDrivers)
        urls << MacPackageUrl(QStringLiteral("Drivers.zip"));
    return urls;
}

QString MacBundleProgram(const QString &package)
{
    // Stays empty for a package that holds no application. LackingPackages relies on this to leave
    // such packages out of its check.
    QString bundle;
    for (const MacApp &app : g_macApps) {
        if (package == QLatin1String(app.package))
            bundle = QLatin1String(app.bundle);
    }
    if (package == QLatin1String("Vizo.zip") || package == QLatin1String("Rigkit.zip"))
        bundle = package.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".app");
    // "GRIDMO.zip" gives "GRIDMO.app/Contents/MacOS/GRIDMO". The program's name is taken from the
    // bundle's, which holds for each row of g_macApps; a row with a different executable would
    // need its own name used here.
    return bundle.isEmpty() ? QString() : bundle + QStringLiteral("/Contents/MacOS/") + bundle.chopped(4);
}

bool MacGoesIntoTree(const QString &fileName)
{
    // Application packages are placed as bundles under their display names, so their content must
    // not be unpacked into the tree a second time. "Tools.zip" and "Misc.zip" are in neither list
    // and give true.
    for (const MacApp &app : g_macApps) {
        if (fileName == QLatin1String(app.package))
            return false;
    }
    for (const char *package : g_takenApart) {
        if (fileName == QLatin1String(package))
            return false;
    }
    return true;
}

QString MacBundleFileName(ProductId id)
{
    return MacFileName(g_products[id].selectedName) + QStringLiteral(".app");
}

QString MacFileName(const QString &displayName)
{
    // A slash would separate folders in a path. Finder shows a colon in a file name as a slash, so
    // "A/B" is stored as "A:B" and still appears as it was typed.
    return QString(displayName).replace(QLatin1Char('/'), QLatin1Char(':'));
}

QString MacBundleIdentifier(ProductId id)
{
    // The application's key where too little of a name survives or two chosen names meet: the
    // keys differ, so every application keeps an identifier of its own.
    QString identifiers[MacAppCount];
    bool byKey[MacAppCount] = {};
    // Gives the application its key-based identifier and remembers it, so that the comparison
    // below does not change the same one twice.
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
    // Repeated because a key put in for one pair may equal the name-based identifier of a third
    // application, which then has to change as well. Each further round needs at least one
    // application newly moved to its key, and none moves back, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (int a = 0; a < MacAppCount; ++a) {
            for (int b = a + 1; b < MacAppCount; ++b) {
                // Two applications that are not both chosen may share an identifier here. The
                // result therefore depends on the current choices, not on the names alone.
                if (!IsChosen(g_macApps[a].id) || !IsChosen(g_macApps[b].id) || identifiers[a] != identifiers[b])
                    continue;
                // Two applications both named "Show" both move to their keys, so neither keeps the
                // name-based identifier. Where one of them has its key already, only the other
                // changes.
                for (const int index : { a, b }) {
                    if (!byKey[index]) {
                        keyed(index);
                        changed = true;
                    }
                }
            }
        }
    }
    // An id outside g_macApps, such as Vizo, gives an empty text.
    return self < 0 ? QString() : identifiers[self];
}

QString MacInfoPlist(const MacApp &app, const QString &packagePlist)
{
    // The value goes in as it is given, so text that may hold markup characters, such as the
    // display name, has to pass through XmlEscape first.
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
    // SkyVo has no extensions and gets no document types. Cuebox lists "hx1" and "hx2" in one
    // entry, and the empty second place of the other applications is skipped below.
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
        paths << TreeAppPaths(i);
        // The libraries' own folders are this installer's whole.
        for (const MacLibrary &library : g_macLibraries) {
            // One pattern per file covers the file and its links: "libavcodec.*" matches the full
            // name, "libavcodec.55.dylib" and "libavcodec.dylib". It stays unquoted so that the
            // shell expands it, which the constant names in the table allow.
            const QString folder = LibraryFolder(library);
            if (QLatin1String(library.name) == QLatin1String("openssl"))
                paths << folder + QStringLiteral("/engines/*");
            for (const char *file : library.files) {
                if (file)
                    paths << QStringLiteral("%1/%2.*").arg(folder, Stem(QLatin1String(file)));
            }
        }
        paths << ownedOf(LinkPlaces() << g_fmodPlace);
    }
    if (g_installManuals)
        paths << QStringLiteral("%1/Manuals").arg(i);
    if (g_installDrivers)
        paths << ownedOf(DriverPlaces());
    return CleanupScript(inst, paths, ScriptDialect::Bsd);
}

QList<MacPlace> MacSharedPlaces()
{
    return MacPlacesOf(MacLibraries | MacFmod | MacDrivers);
}

QList<MacPlace> MacPlacesOf(MacSharedParts parts)
{
    // The order is fixed, whichever parts are asked for: libraries, fmod, drivers.
    // MacSwitchEntries and MacAssembleScript both walk the full list in this order and pick from
    // it.
    QList<MacPlace> places;
    if (parts & MacLibraries)
        places << LinkPlaces();
    if (parts & MacFmod)
        places << g_fmodPlace;
    if (parts & MacDrivers)
        places << DriverPlaces();
    return places;
}

MacSharedParts MacStaging::SharedParts() const
{
    // Starts with no part set; each flag then follows the package that Staging found among the
    // unpacked ones.
    MacSharedParts parts;
    parts.setFlag(MacLibraries, libraries);
    parts.setFlag(MacFmod, fmod);
    parts.setFlag(MacDrivers, drivers);
    return parts;
}

QString MacDesktopAlias(const QString &home, const QString &displayName)
{
    return home + QStringLiteral("/Desktop/") + MacFileName(displayName);
}

QString MacAliasScript(const QString &path)
{
    // MakeDesktopAliases feeds this text to osascript through its standard input. The path stands
    // inside a quoted AppleScript string, hence the escaping.
    return QStringLiteral("tell application \"Finder\"\nmake new alias to file (posix file \"%1\") at desktop\nend tell\n")
        .arg(AppleScriptEscape(path));
}

QStringList MacLibraryParents()
{
    QStringList parents;
    for (const MacLibrary &library : g_macLibraries)
        parents << LibraryParent(library);
    return parents;
}

QString MacBundleCheckScript(const QString &stage, const QStringList &packages)
{
    QStringList lines = ScriptHeader(FailedFunction, ScriptDialect::Bsd);
    lines << QString() << QStringLiteral("stage=%1").arg(ShellWord(stage));
    // The name given to failed is the package's and not the program's, because LackingPackages
    // looks for package names in what the script reports. For GRIDMO.zip the file tested is
    // $stage/pkg/GRIDMO.zip/GRIDMO.app/Contents/MacOS/GRIDMO.
    for (const QString &package : packages)
        lines << QStringLiteral("[ -f \"$stage/pkg/%1/%2\" ] || failed %3")
                     .arg(ShellEscape(package), ShellEscape(MacBundleProgram(package)), ShellWord(package));
    lines << QStringLiteral("exit \"$status\"");
    return Lines(lines);
}

QList<SwitchEntry> MacSwitchEntries(const MacStaging &staging)
{
    // An entry marked true has a new version that MacAssembleScript puts into its stage, so an
    // entry added here needs matching lines there. The folder moved from is marked false, as
    // nothing new comes to it.
    QList<SwitchEntry> entries;
    if (staging.tree)
        entries << SwitchEntry { staging.inst, true };
    // The version folders come before the shared places because the links in /usr/local/lib lead
    // into them.
    if (staging.libraries) {
        for (const MacLibrary &library : g_macLibraries)
            entries << SwitchEntry { VersionFolder(library), true };
    }
    // Walks the full list instead of staging.places, so the order does not depend on how the
    // caller collected them.
    for (const MacPlace &place : MacSharedPlaces()) {
        if (staging.places.contains(place.path))
            entries << SwitchEntry { place.path, true };
    }
    if (!staging.movedFrom.isEmpty())
        entries << SwitchEntry { staging.movedFrom, false };
    // Last: until the switch is over, the next run finds the earlier installation.
    entries << SwitchEntry { staging.log, true };
    return entries;
}

QString MacAssembleScript(const MacStaging &staging)
{
    const QString g = ShellWord(staging.generated);
    const QString name = ShellWord(QFileInfo(staging.inst).fileName());
    const QString tree = QStringLiteral("\"$tree\"");
    const QString ownStage = StageFolder(QFileInfo(staging.inst).path());
    // A download that is not an archive lies in a folder of its own name, so the name appears
    // twice in the path. The icons below follow the same pattern.
    const QString brandFile = QStringLiteral("\"$stage/pkg/%1/%1\"").arg(ShellEscape(g_brandCfg));

    // The stages that lie beside places other than the installation, taken from the same entries
    // that the switch will use.
    const QStringList freshStages = FreshStageFoldersOf(MacSwitchEntries(staging), staging.inst);
    // What the chosen parts replace in the tree.
    QStringList removed;
    if (staging.tree && g_installApps)
        removed << TreeAppPaths(tree);
    if (staging.tree && g_installManuals)
        removed << QStringLiteral("%1/Manuals").arg(tree);
    // The put function is needed in every run, since the install log is put into its stage even
    // when nothing else is. The others are added only for the parts that need them.
    int functions = FailedFunction | PutFunction;
    if (staging.tree)
        functions |= LockFunction;
    // The three conditions match the three kinds of place lines written below: packages, bundles
    // and the installer itself. A new kind has to be added here as well, or its line would call a
    // function the script lacks.
    if (staging.tree && (!staging.packages.isEmpty() || !staging.bundles.isEmpty() || staging.setup))
        functions |= PlaceFunction;
    if (!removed.isEmpty())
        functions |= RemoveFunction;
    QStringList lines = ScriptHeader(functions, ScriptDialect::Bsd);
    lines << QString() << QStringLiteral("umask 022") << QStringLiteral("stage=%1").arg(ShellWord(ownStage));
    if (staging.tree)
        lines << QStringLiteral("tree=\"$stage/new/%1\"").arg(ShellEscape(QFileInfo(staging.inst).fileName()));
    // For drivers alone this is just /usr/local/lib, which also brings /usr/local into being for
    // the links there. The libraries add their folders under Cellar.
    QStringList folders;
    if (staging.libraries || staging.fmod || staging.drivers)
        folders << QStringLiteral("/usr/local/lib");
    if (staging.libraries)
        folders << MacLibraryParents();
    // Must come before the stages are made: their mkdir has no -p and fails where the parent
    // folder is missing.
    for (const QString &folder : qAsConst(folders))
        lines << QStringLiteral("mkdir -p -- %1 || failed %2").arg(ShellWord(folder), ShellWord(QFileInfo(folder).fileName()));
    // The installation's stage holds the unpacked packages already; every other one starts empty.
    for (const QString &stage : qAsConst(freshStages))
        lines << QStringLiteral("{ rm -rf -- %1 && mkdir -m 700 -- %1 && mkdir -- %1/new %1/old; } || failed %2")
                     .arg(ShellWord(stage), ShellWord(QFileInfo(stage).path()));

    if (staging.tree) {
        // The paths to remove begin with $tree, so they name the new installation in the stage.
        // The installed one is not named and stays until the switch. Removal comes before the
        // place lines, or it would take the new files with it.
        lines << QString() << QStringLiteral("# The earlier installation is where the new one starts: what this run does not replace stays.")
              << TreeStartLines(staging, ScriptDialect::Bsd) << RemoveLines(removed);
        // The bundles with their property list, brand file and icon, before the brand file and
        // the icons go into the tree themselves.
        for (const MacApp &app : g_macApps) {
            if (!staging.bundles.contains(app.id))
                continue;
            const QString bundle = MacBundleFileName(app.id);
            // A path inside the bundle, as one shell word.
            const auto in = [&bundle](const QString &path) {
                // An empty path stands for the bundle itself. The path is escaped for use inside
                // double quotes because a display name may hold blanks or shell characters.
                return QStringLiteral("\"$tree/%1\"").arg(ShellEscape(path.isEmpty() ? bundle : bundle + QLatin1Char('/') + path));
            };
            const QString icon = QLatin1String(app.iconFile);
            // The bundle leaves the package under its packaged name and arrives under its display
            // name. Its property list is put in after that, so the generated one replaces the
            // package's; for Gridmo it is the file GRIDMO.app.plist that WriteInfoPlist wrote.
            lines << QStringLiteral("# ") + QLatin1String(app.name)
                  << QStringLiteral("place \"$stage/pkg/%1/%2\" %3 || failed %4")
                         .arg(QLatin1String(app.package), QLatin1String(app.bundle), in(QString()),
                              ShellWord(bundle))
                  << QStringLiteral("put 644 %1/%2 %3").arg(g, QLatin1String(app.bundle) + QStringLiteral(".plist"), in(QStringLiteral("Contents/Info.plist")))
                  << QStringLiteral("put 644 %1 %2").arg(brandFile, in(QStringLiteral("Contents/MacOS/") + g_brandCfg))
                  << QStringLiteral("put 644 \"$stage/pkg/%1/%1\" %2").arg(icon, in(QStringLiteral("Contents/Resources/") + icon));
        }
        for (const ProductId id : { Vizo, Rigkit }) {
            if (!staging.bundles.contains(id))
                continue;
            // These two keep their fixed bundle names and the property lists they came with. Only
            // Vizo gets the brand file as well.
            const QString key = id == Vizo ? QStringLiteral("Vizo") : QStringLiteral("Rigkit");
            lines << QStringLiteral("# ") + key
                  << QStringLiteral("place \"$stage/pkg/%1.zip/%1.app\" %2/%1.app || failed %1.app").arg(key, tree);
            if (id == Vizo)
                lines << QStringLiteral("put 644 %1 \"$tree/Vizo.app/Contents/MacOS/%2\"").arg(brandFile, ShellEscape(g_brandCfg));
        }
        if (staging.setup) {
            // The package calls the bundle Setup.app; in the tree it takes the installer's own
            // base name, the same one that TreeAppPaths removes.
            const QString setup = ShellWord(g_setupBaseName + QStringLiteral(".app"));
            lines << QStringLiteral("# Setup")
                  << QStringLiteral("place \"$stage/pkg/Setup.zip/Setup.app\" %1/%2 || failed %2").arg(tree, setup);
        }
        for (const QString &package : staging.packages)
            lines << QStringLiteral("place \"$stage/pkg/%1\" %2 || failed %3").arg(ShellEscape(package), tree, ShellWord(package));
        // Comes after the packages, so that a Versions.ini brought by one of them does not stand
        // in place of the generated one.
        if (g_installApps)
            lines << QStringLiteral("put 644 %1/Versions.ini %2/Versions.ini").arg(g, tree);
        // Root's and nobody else's to change: folders and programs 755, other files 644; links
        // are changed themselves, never followed.
        lines << QStringLiteral("{ chown -hR root %1 && chmod -R u=rwX,go=rX %1 && chgrp -hR staff %1; } || failed %2").arg(tree, name);
    }

    if (staging.libraries) {
        // All the libraries come from ffmpeg.zip, whichever name they have. The folder Cellar/lame
        // of the package becomes the "lib" folder inside the staged version folder 3.99.5.
        for (const MacLibrary &library : g_macLibraries) {
            const QString d = QLatin1String(library.name);
            const QString v = ShellWord(StagedPath(VersionFolder(library)));
            lines << QString() << QStringLiteral("# ") + d
                  << QStringLiteral("{ mkdir -- %1 && mv -- \"$stage/pkg/ffmpeg.zip/ffmpeg/Cellar/%2\" %1/lib; } || failed %2").arg(v, d);
            // The link is written in the stage, but its target is the final path under
            // /usr/local/Cellar, so it leads to the new file only once the switch is over. A link
            // of that name from the package is replaced.
            for (const MacPlace &link : LibraryLinks(library, false))
                lines << QStringLiteral("ln -sfn -- %1 %2/lib/%3 || failed %3").arg(link.target, v, QFileInfo(link.path).fileName());
            lines << QStringLiteral("{ chown -hR 0:0 %1 && chmod -R u=rwX,go=rX %1; } || failed %2").arg(v, d);
        }
    }
    const QList<MacPlace> places = MacSharedPlaces();
    if (!staging.places.isEmpty())
        lines << QString() << QStringLiteral("# Only where the place is free or this installer's");
    for (const MacPlace &place : places) {
        if (!staging.places.contains(place.path))
            continue;
        const QString file = QFileInfo(place.path).fileName();
        // The new file or link waits in its stage, and the real place is changed by the switch
        // alone.
        const QString to = ShellWord(StagedPath(place.path));
        // Three kinds of place are told apart: a link has a target, fmod's file is known by its
        // path, and what is left is a driver library. A new copied file from another package would
        // need a branch of its own, or it would be looked for in Drivers.zip.
        if (!place.target.isEmpty())
            lines << QStringLiteral("ln -s -- %1 %2 || failed %3").arg(place.target, to, file);
        else if (place.path == g_fmodPlace.path)
            lines << QStringLiteral("put 755 \"$stage/pkg/fmod.zip/fmod/%1\" %2").arg(file, to);
        else
            lines << QStringLiteral("put 755 \"$stage/pkg/Drivers.zip/%1\" %2").arg(file, to);
    }
    // The unpacked packages are removed only now, because every put and place line above takes its
    // source from them. What remains in the stage is what the switch needs.
    lines << QString()
          << QStringLiteral("put 644 %1/%2 %3").arg(g, ShellWord(QFileInfo(staging.log).fileName()), ShellWord(StagedPath(staging.log)))
          << QStringLiteral("rm -rf -- \"$stage/pkg\"") << QString() << QStringLiteral("exit \"$status\"");
    return Lines(lines);
}
