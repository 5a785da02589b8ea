#include "CTestHttpServer.h"
#include "install/CDiskSpaceCheck.h"
#include "install/CSetupManager.h"
#ifdef Q_OS_UNIX
#include "platform/unix/linux/CLinuxSetupManager.h"
#include "platform/unix/linux/LinuxScripts.h"
#endif
#include "SetupStateGuard.h"
#include "state/ServerManifest.h"
#include "state/SetupState.h"
#include "tables/SetupResources.h"
#include "tables/TextTables.h"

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

bool WriteSized(const QString &path, qint64 size)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.resize(size);
}

// What a platform manager counts for a run, without running it.
template <class Manager>
class CSpaceProbe : public Manager
{
public:
    using Manager::CountSpace;
};

} // namespace

class tst_DiskSpaceCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countsPerFileSystem();
    void countsWhatEachPlatformWrites();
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

void tst_DiskSpaceCheck::countsPerFileSystem()
{
    const SetupStateGuard restorer;
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    g_serverUrl = QStringLiteral("https://example.invalid/Setup_install/");
    QString reason;
    QVERIFY(g_manifest.Parse("manifest 1\n" + EntryLine(QStringLiteral("Common.zip"), 300, 1000), &reason));
    QCOMPARE(CDiskSpaceCheck::DownloadSize(g_serverUrl + QStringLiteral("Common.zip")), qint64(300));
    QCOMPARE(CDiskSpaceCheck::UnpackedSize(g_serverUrl + QStringLiteral("Common.zip")), qint64(1000));
    // What the manifest does not list cannot be downloaded: it needs nothing.
    QCOMPARE(CDiskSpaceCheck::DownloadSize(g_serverUrl + QStringLiteral("Unlisted.zip")), qint64(0));
    QCOMPARE(CDiskSpaceCheck::DownloadSize(QStringLiteral("https://elsewhere.invalid/Setup_install/Common.zip")), qint64(0));

    // One file system: wherever on it, everything adds up, and a move within it costs nothing.
    CDiskSpaceCheck check;
    check.Add(dir.filePath(QStringLiteral("tmp")), 100);
    check.Add(dir.filePath(QStringLiteral("not/yet/Halvexa")), 50);
    check.AddMove(dir.filePath(QStringLiteral("tmp")), dir.filePath(QStringLiteral("lib")), 1000);
    QCOMPARE(check.Needed(dir.path()), qint64(150));
    QCOMPARE(check.Needed(dir.filePath(QStringLiteral("other"))), qint64(150));

    // Files below a folder count, what links lead to does not.
    QVERIFY(WriteSized(dir.filePath(QStringLiteral("tree/a")), 10));
    QVERIFY(WriteSized(dir.filePath(QStringLiteral("tree/sub/.b")), 20));
    QVERIFY(WriteSized(dir.filePath(QStringLiteral("big")), 5000));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("big")), dir.filePath(QStringLiteral("tree/sub/link"))));
    QCOMPARE(CDiskSpaceCheck::TreeSize(dir.filePath(QStringLiteral("tree"))), qint64(30));
    QCOMPARE(CDiskSpaceCheck::TreeSize(dir.filePath(QStringLiteral("none"))), qint64(0));
}

void tst_DiskSpaceCheck::countsWhatEachPlatformWrites()
{
    const SetupStateGuard restorer;
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    g_serverUrl = QStringLiteral("https://example.invalid/Setup_install/");
    QString reason;
    QVERIFY(g_manifest.Parse("manifest 1\n" + EntryLine(QStringLiteral("Common.zip"), 300, 1000)
                                 + EntryLine(QStringLiteral("Lin/Qt.zip"), 500, 2000)
                                 + EntryLine(QStringLiteral("Lin/Drivers.zip"), 100, 400)
                                 + EntryLine(QStringLiteral("Firmwares.ini"), 40, 40),
                             &reason));
    g_installApps = true;
    const QString tempDir = dir.filePath(QStringLiteral("tmp/HxSetupTemp"));
    const QString installDir = dir.filePath(QStringLiteral("inst/Halvexa"));
    // An earlier installation on the same file system is shared, not copied.
    QVERIFY(WriteSized(installDir + QStringLiteral("/Cuebox"), 7000));

    // The base workflow: every download, then each package copied into place and unpacked there.
    CSpaceProbe<CSetupManager> base;
    base.m_tempDir = tempDir;
    base.SetInstallDir(installDir);
    base.m_packages = QStringList{g_serverUrl + QStringLiteral("Common.zip"), g_serverUrl + QStringLiteral("Lin/Qt.zip"),
                                  g_serverUrl + QStringLiteral("Firmwares.ini"), g_serverUrl + QStringLiteral("Unlisted.zip")};
    CDiskSpaceCheck baseSpace;
    base.CountSpace(baseSpace);
    QCOMPARE(baseSpace.Needed(dir.path()), qint64(840 + 3040 + 500));

#ifdef Q_OS_UNIX
    // Linux: every download until root has unpacked them all into the stage; the Qt libraries move
    // on to /usr/local/lib, the driver libraries are copied there.
    CSpaceProbe<CLinuxSetupManager> onLinux;
    onLinux.m_tempDir = tempDir;
    onLinux.SetInstallDir(installDir);
    onLinux.m_packages = QStringList{g_serverUrl + QStringLiteral("Common.zip"), LinuxPackageUrl(QStringLiteral("Qt.zip")),
                                   LinuxPackageUrl(QStringLiteral("Drivers.zip")), g_serverUrl + QStringLiteral("Firmwares.ini")};
    CDiskSpaceCheck linuxSpace;
    onLinux.CountSpace(linuxSpace);
    const QString lib = QStringLiteral("/usr/local/lib");
    if (CDiskSpaceCheck::SameFileSystem(dir.path(), lib)) {
        QCOMPARE(linuxSpace.Needed(dir.path()), qint64(940 + 3440 + 400));
    } else {
        QCOMPARE(linuxSpace.Needed(dir.path()), qint64(940 + 3440));
        QCOMPARE(linuxSpace.Needed(lib), qint64(2000 + 400));
    }
#endif
}

void tst_DiskSpaceCheck::fitsOnLargeFileSystem()
{
    const SetupStateGuard restorer;
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    CDiskSpaceCheck check;
    check.Add(dir.path(), MiB);
    // The installation folder need not exist yet: its nearest parent tells the file system.
    check.Add(dir.path() + QStringLiteral("/not/yet/Halvexa"), MiB);
    QCOMPARE(check.Refusal(), QString());
    const qint64 available = QStorageInfo(dir.path()).bytesAvailable();
    // Where no mount point holds the folder (a plain chroot), the check lets the run go on.
    if (available < 0)
        QSKIP("the free space of the temporary folder cannot be read here (no mount point holds it)");
    check.Add(dir.path() + QStringLiteral("/not/yet/Halvexa"), available);
    // Named by the folder that takes most there.
    QVERIFY(check.Refusal().startsWith(GetText(840).section(QLatin1Char('%'), 0, 0)));
    QVERIFY(check.Refusal().contains(dir.path() + QStringLiteral("/not/yet/Halvexa")));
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
    const SetupStateGuard restorer;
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
                                 + EntryLine(QStringLiteral("Manuals.zip"), MiB / 2, 3 * MiB / 4)
                                 + EntryLine(QStringLiteral("Lin/Qt.zip"), 3 * MiB / 2, MiB),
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

#ifdef Q_OS_UNIX
    // The other file system has room for everything else.
    QTemporaryDir elsewhere;
    QVERIFY2(elsewhere.isValid(), qPrintable(elsewhere.errorString()));
    QVERIFY(!CDiskSpaceCheck::SameFileSystem(elsewhere.path(), tmpfs));
    g_installApps = true;
    {
        // A small temporary folder: every download waits there until root has unpacked them all.
        CSpaceProbe<CLinuxSetupManager> onLinux;
        onLinux.m_tempDir = root.filePath(QStringLiteral("tmp/HxSetupTemp"));
        onLinux.SetInstallDir(elsewhere.filePath(QStringLiteral("Halvexa")));
        onLinux.m_packages = QStringList{g_serverUrl + QStringLiteral("Common.zip"), g_serverUrl + QStringLiteral("Manuals.zip"),
                                         LinuxPackageUrl(QStringLiteral("Qt.zip"))};
        CDiskSpaceCheck space;
        onLinux.CountSpace(space);
        QCOMPARE(space.Refusal(), GetText(840).arg(onLinux.m_tempDir).arg(3).arg(free / MiB));
    }
    {
        // An installation that moves onto the small file system copies the earlier tree there.
        CSpaceProbe<CLinuxSetupManager> onLinux;
        onLinux.m_tempDir = elsewhere.filePath(QStringLiteral("HxSetupTemp"));
        onLinux.m_previousDir = elsewhere.filePath(QStringLiteral("Old/Halvexa"));
        QVERIFY(WriteSized(onLinux.m_previousDir + QStringLiteral("/Cuebox"), 2 * MiB));
        onLinux.SetInstallDir(root.filePath(QStringLiteral("Halvexa")));
        onLinux.m_packages = QStringList{g_serverUrl + QStringLiteral("Common.zip")};
        CDiskSpaceCheck space;
        onLinux.CountSpace(space);
        QCOMPARE(space.Needed(tmpfs), 2 * MiB + 3 * MiB / 4);
        QCOMPARE(space.Refusal(), GetText(840).arg(root.path()).arg(3).arg(free / MiB));
    }
#endif
}

QTEST_MAIN(tst_DiskSpaceCheck)
#include "tst_diskspacecheck.moc"
