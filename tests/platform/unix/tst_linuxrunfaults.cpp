// Installation runs that go wrong, for real, as an ordinary user with sudo rights inside the
// throw-away system that linuxinstall.sh makes: the user leaves during the downloads, packages
// arrive damaged, the installation folder cannot be written. It refuses to run anywhere else.
#include "BrandTable.h"
#include "CLinuxSetupManager.h"
#include "DialogAnswerer.h"
#include "LinuxScripts.h"
#include "Setup.h"
#include "SetupResources.h"
#include "SetupState.h"
#include "TextTables.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <unistd.h>

namespace {

const QString g_inst = QStringLiteral("/usr/local/bin/Halvexa");

QString Env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// Every file of the installation folder with a digest of its content, the version record included.
QStringList Snapshot(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QFile file(it.filePath());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const bool read = file.open(QIODevice::ReadOnly) && hash.addData(&file);
        entries << it.filePath() + QLatin1Char(' ') + (read ? QString::fromLatin1(hash.result().toHex()) : QStringLiteral("?"));
    }
    entries.sort();
    return entries;
}

// The launcher in /usr/bin starts the program with its libraries.
bool Runs(const char *launcher)
{
    QProcess program;
    program.start(QStringLiteral("/usr/bin/") + QLatin1String(launcher), QStringList());
    return program.waitForFinished() && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0
        && program.readAllStandardOutput().contains("run-time:");
}

// Cuebox and Gridmo, nothing else: few packages keep each run short.
void ChooseTwo(const QString &server, const QString &version)
{
    ResetSetupState();
    QVERIFY(ApplyBrand(BrandSlot(QStringLiteral("halvexa"))));
    g_serverUrl = server;
    for (const ProductId id : { Cuebox, Gridmo }) {
        g_products[id].name = ProductKey(id);
        g_products[id].selectedName = ProductKey(id);
        g_products[id].latestVersion = version;
        g_products[id].installedVersion = QStringLiteral("1.0");
    }
    g_installApps = true;
}

QString ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class tst_LinuxRunFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runFaults_data();
    void runFaults();

private:
    QString m_password;
    QStringList m_earlier;
};

void tst_LinuxRunFaults::initTestCase()
{
    QVERIFY2(Env("SANDBOX") == QLatin1String("1"), "runs only inside the throw-away system of linuxinstall.sh");
    QVERIFY2(::getuid() != 0, "runs as an ordinary user");
    m_password = Env("INSTALLTEST_PASSWORD");
    QVERIFY(!m_password.isEmpty() && !Env("INSTALLTEST_SERVER").isEmpty() && !Env("INSTALLTEST_FAULTY_SERVER").isEmpty());
    InitSetupResources();
    InitLanguage();
    SetLanguage(0);

    // The earlier installation that every run below must leave usable.
    ChooseTwo(Env("INSTALLTEST_SERVER"), QStringLiteral("1.0"));
    CLinuxSetupManager manager;
    QSignalSpy done(&manager, SIGNAL(done()));
    QSignalSpy messages(&manager, SIGNAL(message(QString)));
    DialogAnswerer answerer({ m_password });
    manager.Install();
    QVERIFY(done.count() == 1 || done.wait(240000));
    QCOMPARE(messages.last().at(0).toString(), QStringLiteral("Successfull ( /usr/local/bin/Halvexa )."));
    QVERIFY(Runs("Cuebox.sh") && Runs("Gridmo.sh"));
    m_earlier = Snapshot(g_inst);
}

void tst_LinuxRunFaults::runFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("unchanged");

    QTest::newRow("Previous between downloads, then Next, Next: one run, Failed")
        << "previous" << "Failed" << true;
    QTest::newRow("Close between downloads: Failed") << "close" << "Failed" << true;
    QTest::newRow("cancel during a download of the reinstall: earlier installation unchanged")
        << "cancel" << "Failed" << true;
    QTest::newRow("one truncated and one 0-byte package: both listed, earlier programs kept")
        << "damaged"
        << "Successfull ( /usr/local/bin/Halvexa ).\n\nWARNING - Missing files :\n\nCuebox.zip\nGRIDMO.zip\nCuebox.ico\nGridmo.ico"
        << false;
    // Last, as it installs into another folder.
    QTest::newRow("read-only installation folder: nothing reported as installed") << "read-only" << QString() << true;
}

void tst_LinuxRunFaults::runFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, report);
    QFETCH(bool, unchanged);

    const bool damaged = fault == QLatin1String("damaged");
    ChooseTwo(Env(damaged ? "INSTALLTEST_FAULTY_SERVER" : "INSTALLTEST_SERVER"), QStringLiteral("2.0"));
    auto *manager = new CLinuxSetupManager;
    QString inst = g_inst;
    if (fault == QLatin1String("read-only"))
        inst = Env("INSTALLTEST_READONLY_DIR");
    manager->SetInstallDir(inst);
    const QStringList before = Snapshot(inst);
    Setup setup(manager, nullptr);
    setup.show();
    setup.m_customRadio->setChecked(true);
    setup.OnInstallConfigChanged();
    for (int id = 0; id < ProductCount; ++id)
        setup.m_productBoxes[id]->setChecked(id == Cuebox || id == Gridmo);
    for (QCheckBox *box : { setup.m_manualsBox, setup.m_profilesBox, setup.m_driversBox, setup.m_midiBox })
        box->setChecked(false);
    QSignalSpy done(manager, SIGNAL(done()));
    QSignalSpy messages(manager, SIGNAL(message(QString)));
    DialogAnswerer answerer({ m_password });
    bool acted = false;
    connect(manager, &CSetupManager::message, &setup, [&](const QString &text) {
        if (acted || text != QLatin1String("Downloading GRIDMO"))
            return;
        acted = true;
        if (fault == QLatin1String("previous")) {
            setup.m_previousButton->click();
            setup.Next();
            setup.Next();
        } else if (fault == QLatin1String("close")) {
            setup.close();
        } else if (fault == QLatin1String("cancel")) {
            // Posted after the start of the download, so it arrives while the package comes in.
            QTimer::singleShot(0, &manager->m_downloader, SLOT(downloadCanceled()));
        }
    });

    setup.m_nextButton->click();
    setup.m_nextButton->click();
    QVERIFY(done.count() == 1 || done.wait(240000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(done.count(), 1);
    QVERIFY(acted || damaged || fault == QLatin1String("read-only"));
    const QString last = messages.last().at(0).toString();
    if (fault == QLatin1String("read-only")) {
        // Every package is named as not in place.
        QVERIFY2(last.contains(QStringLiteral("WARNING - Missing files :")) && last.contains(QStringLiteral("Cuebox.zip"))
                     && last.contains(QStringLiteral("Common.zip")),
                 qPrintable(last));
        QVERIFY(!QFileInfo::exists(inst + QStringLiteral("/Versions.ini")));
    } else {
        QCOMPARE(last, report);
    }
    if (unchanged)
        QCOMPARE(Snapshot(inst), before);
    // Another folder shares the system-wide parts (the Qt libraries, the links in /usr/bin) with the
    // earlier installation, and its clean-up removes them: only a reinstall in place can keep it whole.
    if (inst != g_inst)
        return;
    QCOMPARE(Snapshot(g_inst), m_earlier);
    QVERIFY(Runs("Cuebox.sh") && Runs("Gridmo.sh"));
    QVERIFY(ReadAll(g_inst + QStringLiteral("/Versions.ini")).startsWith(QStringLiteral("Cuebox=1.0\n")));
}

QTEST_MAIN(tst_LinuxRunFaults)
#include "tst_linuxrunfaults.moc"
