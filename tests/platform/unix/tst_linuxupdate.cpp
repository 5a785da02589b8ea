// Updates for real that fetch only what changed, run as an ordinary user with sudo rights inside
// the throw-away system that linuxinstall.sh makes: from the release before (Cuebox older) to the
// current sample tree, with the server's signed manifest checked as a build with a key does.
#include "platform/unix/linux/CLinuxSetupManager.h"
#include "RunToEnd.h"
#include "state/CManifestLoader.h"
#include "state/ServerManifest.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"
#include "tables/TextTables.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString g_inst = QStringLiteral("/usr/local/bin/Halvexa");
const QString g_record = QStringLiteral("/usr/local/Halvexa.packages");
const QString g_success = QStringLiteral("Successfull ( /usr/local/bin/Halvexa ).");

QString Env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

ino_t Inode(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Runs a shell command as root through sudo, as the test user may; its standard output, or
// "<status N>" when it failed.
QString RunAsRoot(const QString &command)
{
    QProcess process;
    process.start(QStringLiteral("sudo"), { QStringLiteral("-S"), QStringLiteral("-p"), QString(), QStringLiteral("sh"),
                                            QStringLiteral("-c"), command });
    process.write((Env("INSTALLTEST_PASSWORD") + QLatin1Char('\n')).toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<status %1> ").arg(process.exitCode()) + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The paths below the base URL that the update server was asked for, in order.
QStringList Requests()
{
    QFile log(Env("INSTALLTEST_UPDATE_LOG"));
    QStringList paths;
    if (!log.open(QIODevice::ReadOnly))
        return { QStringLiteral("<no server log>") };
    for (const QByteArray &line : log.readAll().split('\n')) {
        const int get = line.indexOf("\"GET /Setup_install/");
        if (get >= 0)
            paths << QString::fromUtf8(line.mid(get + 20, line.indexOf(' ', get + 5) - get - 20));
    }
    return paths;
}

// Everything chosen, from the server at url, whose signed manifest is loaded as at start-up
// (without a key: none, and nothing is checked).
bool ChooseEverything(const QString &url, bool withKey)
{
    ResetSetupState();
    if (!ApplyBrand(BrandSlot(QStringLiteral("halvexa"))))
        return false;
    g_serverUrl = url;
    for (int id = 0; id < KeyedProductCount; ++id) {
        g_products[id].selectedName = ProductKey(ProductId(id));
        g_products[id].latestVersion = QStringLiteral("9.9.%1").arg(id);
    }
    g_installApps = g_installManuals = g_installProfiles = g_installDrivers = true;
    g_manifest.Clear();
    g_manifestKey = withKey ? QByteArray::fromBase64(INSTALLTOOL_MANIFEST_KEY) : QByteArray();
    if (!withKey)
        return true;
    QTemporaryDir folder;
    CManifestLoader loader;
    QSignalSpy loaded(&loader, SIGNAL(loaded(bool)));
    loader.Load(folder.path() + QLatin1Char('/'));
    return folder.isValid() && (!loaded.isEmpty() || loaded.wait(30000)) && loaded.first().first().toBool();
}

// Installs everything from url; the requests the update server got meanwhile and the last message.
QString Install(const QString &url, bool withKey, QStringList *requests)
{
    const int before = Requests().size();
    if (!ChooseEverything(url, withKey))
        return QStringLiteral("<the manifest of %1 did not load>").arg(url);
    CLinuxSetupManager manager;
    const QStringList messages = RunToEnd(manager, true, { Env("INSTALLTEST_PASSWORD") });
    *requests = Requests().mid(before);
    return messages.isEmpty() ? QString() : messages.last();
}

QString Output(const QString &program)
{
    QProcess process;
    process.start(program, QStringList());
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class tst_LinuxUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void updateFetchesOnlyWhatChanged();
    void deletedFileIsFetchedAgain();
    void nothingChangedNothingFetched();
    void withoutKeyEverythingIsFetched();
};

void tst_LinuxUpdate::initTestCase()
{
    QVERIFY2(Env("SANDBOX") == QLatin1String("1"), "runs only inside the throw-away system of linuxinstall.sh");
    QVERIFY2(::getuid() != 0, "runs as an ordinary user");
    QVERIFY(!Env("INSTALLTEST_UPDATE_FROM").isEmpty() && !Env("INSTALLTEST_UPDATE_TO").isEmpty());
    if (QByteArray(INSTALLTOOL_MANIFEST_KEY).isEmpty())
        QSKIP("the build names no public key (INSTALLTOOL_PUBLIC_KEY is empty)");
    InitLanguage();
    SetLanguage(0);
}

// The release before is installed whole; the update to the current tree, in which only Cuebox
// changed, asks the server for Cuebox's package alone and leaves every other file as it was.
void tst_LinuxUpdate::updateFetchesOnlyWhatChanged()
{
    QStringList requests;
    QCOMPARE(Install(Env("INSTALLTEST_UPDATE_FROM"), true, &requests), g_success);
    QVERIFY2(Output(QStringLiteral("/usr/bin/Cuebox.sh")).contains(QStringLiteral("Cuebox 2.4.0")),
             qPrintable(Output(QStringLiteral("/usr/bin/Cuebox.sh"))));
    QCOMPARE(RunAsRoot(QStringLiteral("stat -c '%a %U' ") + g_record), QStringLiteral("644 root\n"));
    const ino_t stagel = Inode(g_inst + QStringLiteral("/Stagel"));
    const ino_t qt = Inode(QStringLiteral("/usr/local/lib/Qt"));
    const ino_t cuebox = Inode(g_inst + QStringLiteral("/Cuebox"));

    QCOMPARE(Install(Env("INSTALLTEST_UPDATE_TO"), true, &requests), g_success);

    std::sort(requests.begin(), requests.end());
    QCOMPARE(requests, QStringList({ QStringLiteral("Lin/Cuebox.zip"), QStringLiteral("Manifest.sig"),
                                     QStringLiteral("Manifest.txt") }));
    QVERIFY2(Output(QStringLiteral("/usr/bin/Cuebox.sh")).contains(QStringLiteral("Cuebox 2.5.1")),
             qPrintable(Output(QStringLiteral("/usr/bin/Cuebox.sh"))));
    QVERIFY(Inode(g_inst + QStringLiteral("/Cuebox")) != cuebox);
    // Neither removed nor placed again: the very same files.
    QCOMPARE(Inode(g_inst + QStringLiteral("/Stagel")), stagel);
    QCOMPARE(Inode(QStringLiteral("/usr/local/lib/Qt")), qt);
    QVERIFY(Output(QStringLiteral("/usr/bin/Stagel.sh")).contains(QStringLiteral("Stagel 1.9.4")));
    for (const char *kept : { "Vizo_Data/Models/Stage.obj", "System/Languages.txt", "Manuals/Cuebox.txt", "Firmwares.ini",
                              "halvexa.cfg", "Cuebox.ico", "setup_win_halvexa", "setup_win_halvexa.sh" })
        QVERIFY2(QFileInfo(g_inst + QLatin1Char('/') + QLatin1String(kept)).isFile(), kept);
    // An application left as it was counts as installed in its new version.
    QFile versions(g_inst + QStringLiteral("/Versions.ini"));
    QVERIFY(versions.open(QIODevice::ReadOnly));
    QCOMPARE(versions.readAll(), QByteArray("Cuebox=9.9.0\nStagel=9.9.1\nStagel2=9.9.2\nGridmo=9.9.3\nSkyvo=9.9.4\nVizo=9.9.5"));
}

// A file deleted by hand: its package is fetched and placed again, and only that one.
void tst_LinuxUpdate::deletedFileIsFetchedAgain()
{
    const QString deleted = g_inst + QStringLiteral("/Vizo_Data/Models/Stage.obj");
    QCOMPARE(RunAsRoot(QStringLiteral("rm -- ") + deleted), QString());
    QStringList requests;

    QCOMPARE(Install(Env("INSTALLTEST_UPDATE_TO"), true, &requests), g_success);

    std::sort(requests.begin(), requests.end());
    QCOMPARE(requests, QStringList({ QStringLiteral("Lin/Vizo_Data.zip"), QStringLiteral("Manifest.sig"),
                                     QStringLiteral("Manifest.txt") }));
    QVERIFY(QFileInfo(deleted).isFile());
}

// Everything in place as listed: no package is fetched, and the run still ends as an installation.
void tst_LinuxUpdate::nothingChangedNothingFetched()
{
    const ino_t cuebox = Inode(g_inst + QStringLiteral("/Cuebox"));
    QStringList requests;

    QCOMPARE(Install(Env("INSTALLTEST_UPDATE_TO"), true, &requests), g_success);

    std::sort(requests.begin(), requests.end());
    QCOMPARE(requests, QStringList({ QStringLiteral("Manifest.sig"), QStringLiteral("Manifest.txt") }));
    QCOMPARE(Inode(g_inst + QStringLiteral("/Cuebox")), cuebox);
    QVERIFY(QFileInfo(g_record).isFile());
}

// A build without a key has no listing to compare with: everything is fetched, and the record no
// longer vouches for packages it cannot vouch for.
void tst_LinuxUpdate::withoutKeyEverythingIsFetched()
{
    QStringList requests;

    QCOMPARE(Install(Env("INSTALLTEST_UPDATE_TO"), false, &requests), g_success);

    QVERIFY2(requests.contains(QStringLiteral("Lin/Qt.zip")) && requests.contains(QStringLiteral("Common.zip"))
                 && requests.size() > 15,
             qPrintable(requests.join(QLatin1Char(' '))));
    QVERIFY(!QFileInfo::exists(g_record));
    QVERIFY(Output(QStringLiteral("/usr/bin/Cuebox.sh")).contains(QStringLiteral("Cuebox 2.5.1")));
}

QTEST_MAIN(tst_LinuxUpdate)
#include "tst_linuxupdate.moc"
