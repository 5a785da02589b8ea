#include "session/BundleOptions.h"

#include "state/SetupState.h"

#include <QCommandLineParser>
#include <QDir>
#include <QUrl>

QString g_makeBundleFolder;

namespace {

const QString MakeBundleOption = QStringLiteral("make-bundle");
const QString BundleOption = QStringLiteral("bundle");

} // namespace

void ReadBundleOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption({MakeBundleOption, QStringLiteral("Fetch everything an installation may need into <folder>."),
                      QStringLiteral("folder")});
    parser.addOption({BundleOption, QStringLiteral("Install from the offline bundle in <folder>."),
                      QStringLiteral("folder")});
    // Arguments the installer does not know are passed over, as before it knew any.
    parser.parse(arguments);
    if (parser.isSet(MakeBundleOption))
        g_makeBundleFolder = QDir(parser.value(MakeBundleOption)).absolutePath();
    if (parser.isSet(BundleOption))
        UseBundleFolder(parser.value(BundleOption));
}

void UseBundleFolder(const QString &folder)
{
    // Read through the same downloads as the server, so that the manifest's signature, serial and
    // end of validity, and every file's size and hash, are checked just the same.
    g_serverUrl = QUrl::fromLocalFile(QDir(folder).absolutePath()).toString(QUrl::FullyEncoded) + QLatin1Char('/');
}
