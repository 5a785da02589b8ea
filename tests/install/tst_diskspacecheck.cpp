#include "CDiskSpaceCheck.h"
#include "CSetupManager.h"
#include "CTestHttpServer.h"
#include "ServerManifest.h"
#include "SetupState.h"
#include "SetupResources.h"
#include "TextTables.h"

#include <QtTest>

#include <unistd.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;
// The child run inside a private mount namespace finds its small file system here.
const char TmpfsVariable[] = "INSTALLTOOL_TEST_TMPFS";

QByteArray EntryLine(const QString &path, qint64 size, qint64 unpacked)
{
    return QByteArray(64, 'a') + ' ' + QByteArray::number(size) + ' ' + QByteArray::number(unpacked) + ' '
        + path.toUtf8() + '\n';
}

// Puts back the setup state and the manifest a test set.
class StateRestorer
{
public:
    ~StateRestorer()
    {
        g_manifest.Clear();
        ResetSetupState();
    }
};

} // namespace

class tst_DiskSpaceCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void neededFromManifest();
    void fitsOnLargeFileSystem();
    void refusesOnSmallFileSystem();

private:
    void RefuseOnTmpfs(const QString &tmpfs);
};

void tst_DiskSpaceCheck::initTestCase()
{
    InitSetupResources();
    LoadTextTables(QStringLiteral(":/Setup/Resources/"));
    g_language = 0;
    QVERIFY(!GetText(840).isEmpty());
}

void tst_DiskSpaceCheck::neededFromManifest()
{
    const StateRestorer restorer;
    g_serverUrl = QStringLiteral("https://example.invalid/Setup_install/");
    QString reason;
    QVERIFY(g_manifest.Parse("manifest 1\n" + EntryLine(QStringLiteral("Common.zip"), 300, 1000)
                                 + EntryLine(QStringLiteral("Lin/Qt.zip"), 500, 2000)
                                 + EntryLine(QStringLiteral("Firmwares.ini"), 40, 40),
                             &reason));
    const CDiskSpaceCheck check({g_serverUrl + QStringLiteral("Common.zip"), g_serverUrl + QStringLiteral("Lin/Qt.zip"),
                                 g_serverUrl + QStringLiteral("Firmwares.ini"),
                                 g_serverUrl + QStringLiteral("Unlisted.zip"),
                                 QStringLiteral("https://elsewhere.invalid/Setup_install/Common.zip")});
    QCOMPARE(check.m_downloadBytes, qint64(840));
    // Unpacked sizes, plus the largest package while it is unpacked beside its contents.
    QCOMPARE(check.m_installBytes, qint64(3040 + 500));

    g_manifest.Clear();
    const CDiskSpaceCheck unchecked({g_serverUrl + QStringLiteral("Common.zip")});
    QCOMPARE(unchecked.m_downloadBytes, qint64(0));
    QCOMPARE(unchecked.m_installBytes, qint64(0));
    QCOMPARE(unchecked.Refusal(QStringLiteral("/nonexistent/tmp"), QStringLiteral("/nonexistent/inst")), QString());
}

void tst_DiskSpaceCheck::fitsOnLargeFileSystem()
{
    const StateRestorer restorer;
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    CDiskSpaceCheck check({});
    check.m_downloadBytes = MiB;
    check.m_installBytes = MiB;
    // The installation folder need not exist yet: its nearest parent tells the file system.
    QCOMPARE(check.Refusal(dir.path(), dir.path() + QStringLiteral("/not/yet/Halvexa")), QString());
    const qint64 available = QStorageInfo(dir.path()).bytesAvailable();
    // Where no mount point holds the folder (a plain chroot), the check lets the run go on.
    if (available < 0)
        QSKIP("the free space of the temporary folder cannot be read here (no mount point holds it)");
    check.m_installBytes = available + 1;
    QVERIFY(!check.Refusal(dir.path(), dir.path() + QStringLiteral("/not/yet/Halvexa")).isEmpty());
}

void tst_DiskSpaceCheck::refusesOnSmallFileSystem()
{
    const QString tmpfs = qEnvironmentVariable(TmpfsVariable);
    if (!tmpfs.isEmpty()) {
        RefuseOnTmpfs(tmpfs);
        return;
    }
    if (geteuid() != 0)
        QSKIP("mounting a small tmpfs needs root");
    QTemporaryDir mountPoint;
    QVERIFY2(mountPoint.isValid(), qPrintable(mountPoint.errorString()));
    // The test runs again in a private mount namespace, where the tmpfs is gone when it ends.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(TmpfsVariable), mountPoint.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                 QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount -t tmpfs -o size=2m tmpfs \"$0\" || exit 77; exec \"$1\" refusesOnSmallFileSystem"),
                 mountPoint.path(), QCoreApplication::applicationFilePath()});
    QVERIFY(child.waitForFinished(60000));
    if (child.exitStatus() == QProcess::NormalExit && (child.exitCode() == 77 || child.exitCode() == 1)
        && !QFileInfo::exists(mountPoint.path() + QStringLiteral("/ran")))
        QSKIP("no private mount namespace with a tmpfs could be made here");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

void tst_DiskSpaceCheck::RefuseOnTmpfs(const QString &tmpfs)
{
    const StateRestorer restorer;
    const QDir root(tmpfs);
    QVERIFY(root.mkdir(QStringLiteral("tmp")));
    QFile ran(root.filePath(QStringLiteral("ran")));
    QVERIFY(ran.open(QIODevice::WriteOnly));
    CTestHttpServer server;
    QVERIFY(server.Start());
    g_serverUrl = server.Url(QStringLiteral("Setup_install/"));
    // Each package fits alone; all of them at once, downloaded and unpacked, do not.
    QString reason;
    QVERIFY(g_manifest.Parse("manifest 1\n" + EntryLine(QStringLiteral("Common.zip"), MiB / 2, 3 * MiB / 4)
                                 + EntryLine(QStringLiteral("Manuals.zip"), MiB / 2, 3 * MiB / 4),
                             &reason));

    CSetupManager manager;
    manager.m_tempDir = root.filePath(QStringLiteral("tmp/HxSetupTemp"));
    manager.SetInstallDir(root.filePath(QStringLiteral("Halvexa")));
    g_installManuals = true;
    g_installApps = false;
    g_installProfiles = false;
    manager.m_packages.clear();
    QSignalSpy done(&manager, SIGNAL(done()));
    QSignalSpy messages(&manager, SIGNAL(message(QString)));
    manager.m_packages << g_serverUrl + QStringLiteral("Common.zip") << g_serverUrl + QStringLiteral("Manuals.zip");
    manager.CreateTempDir();
    manager.StartDownloads();
    QVERIFY(done.wait(10000));

    // 1 MiB to download, 1.5 MiB unpacked and 0.5 MiB while unpacking, on one 2 MiB file system.
    const qint64 free = QStorageInfo(tmpfs).bytesAvailable();
    QVERIFY(free <= 2 * MiB);
    QCOMPARE(messages.last().at(0).toString(),
             GetText(840).arg(manager.m_installDir).arg(3).arg(free / MiB));
    QVERIFY(GetText(840).contains(QStringLiteral("MB")));
    QCOMPARE(server.RequestLog(), QStringList());
    QVERIFY(!QFileInfo::exists(manager.m_tempDir));
}

QTEST_MAIN(tst_DiskSpaceCheck)
#include "tst_diskspacecheck.moc"
