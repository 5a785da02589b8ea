// The scripts of a staged installation, run for real by the shell on folders of the test's own: the
// switch and its journal bring back exactly the earlier state from any point a run can stop at, and
// the unpack step keeps nothing but plain files and folders that match their digests.
#include "platform/unix/TransactionScripts.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"

#include <QDirIterator>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>

namespace {

bool Write(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Every entry below folder: its path, and its content or link target.
QStringList State(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString entry = info.filePath().mid(folder.size());
        if (info.isSymLink()) {
            entry += QStringLiteral(" -> ") + QFile::symLinkTarget(info.filePath()).section(QLatin1Char('/'), -1);
        } else if (info.isFile()) {
            QFile file(info.filePath());
            entry += QStringLiteral(" = ") + (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("?"));
        }
        entries << entry;
    }
    entries.sort();
    return entries;
}

// Runs a script with the shell; its status and what it printed on standard output.
int Run(const QString &script, const QString &path, QString *output = nullptr)
{
    if (!Write(path, script.toUtf8()))
        return -1;
    QProcess shell;
    shell.start(QStringLiteral("sh"), { path });
    if (!shell.waitForFinished(60000))
        return -1;
    if (output)
        *output = QString::fromUtf8(shell.readAllStandardOutput());
    return shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -2;
}

} // namespace

class tst_TransactionScripts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void switchAndUndo_data();
    void switchAndUndo();
    void unpack_data();
    void unpack();
};

void tst_TransactionScripts::initTestCase()
{
    QVERIFY(ApplyBrand(BrandSlot(QStringLiteral("halvexa"))));
}

void tst_TransactionScripts::switchAndUndo_data()
{
    QTest::addColumn<int>("killAfter");
    QTest::addColumn<bool>("failingRename");

    QTest::newRow("the whole switch: the new state, nothing left aside") << -1 << false;
    QTest::newRow("killed after the first rename, then the journal") << 1 << false;
    QTest::newRow("killed half way, then the journal") << 2 << false;
    QTest::newRow("killed after the removal, then the journal") << 3 << false;
    QTest::newRow("killed after the last rename, before the commit, then the journal") << 4 << false;
    QTest::newRow("a rename that fails: undone at once") << -1 << true;
}

void tst_TransactionScripts::switchAndUndo()
{
    QFETCH(int, killAfter);
    QFETCH(bool, failingRename);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString root = dir.filePath(QStringLiteral("system"));
    const QString scripts = dir.filePath(QStringLiteral("scripts"));
    // The earlier state: a tree, a link, a file that goes, and no file where a new one comes.
    QVERIFY(Write(root + QStringLiteral("/tree/old.txt"), "old"));
    QVERIFY(QFile::link(QStringLiteral("old-target"), root + QStringLiteral("/link")));
    QVERIFY(Write(root + QStringLiteral("/gone.txt"), "gone"));
    const QStringList before = State(root);
    // What the stage holds for them.
    const QString stage = StageFolder(root);
    QVERIFY(Write(stage + QStringLiteral("/new/tree/new.txt"), "new"));
    QVERIFY(QFile::link(QStringLiteral("new-target"), stage + QStringLiteral("/new/link")));
    // The last rename fails when what it should bring is not there.
    if (!failingRename)
        QVERIFY(Write(stage + QStringLiteral("/new/added.txt"), "added"));
    QVERIFY(QDir().mkpath(stage + QStringLiteral("/old")));
    const QList<SwitchEntry> entries = { { root + QStringLiteral("/tree"), true }, { root + QStringLiteral("/link"), true },
                                         { root + QStringLiteral("/gone.txt"), false },
                                         { root + QStringLiteral("/added.txt"), true } };
    const QString journal = dir.filePath(QStringLiteral("journal"));

    const int status = Run(SwitchScript(entries, journal, { QStringLiteral("echo over") }, ScriptDialect::Gnu, killAfter,
                                        QStringLiteral("$$")),
                           scripts + QStringLiteral("/switch.sh"));

    if (killAfter < 0 && !failingRename) {
        QCOMPARE(status, 0);
        QCOMPARE(State(root), QStringList({ QStringLiteral("/added.txt = added"), QStringLiteral("/link -> new-target"),
                                            QStringLiteral("/tree"), QStringLiteral("/tree/new.txt = new") }));
        QVERIFY(!QFileInfo::exists(journal));
        return;
    }
    QVERIFY(status != 0);
    if (killAfter > 0) {
        // What a killed run leaves: half switched, with its way back.
        QVERIFY(QFileInfo::exists(journal));
        QVERIFY(State(root) != before);
        QCOMPARE(Run(RecoveryScript(journal, { stage }), scripts + QStringLiteral("/recover.sh")), 0);
    }
    QCOMPARE(State(root), before);
    QVERIFY(!QFileInfo::exists(journal));
    QVERIFY(!QFileInfo::exists(stage));
}

void tst_TransactionScripts::unpack_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("unpacked");

    QTest::newRow("a plain zip") << "file" << true;
    QTest::newRow("a plain file that is not a zip") << "plain" << true;
    QTest::newRow("a zip holding a link: refused, nothing kept") << "link" << false;
    QTest::newRow("a zip holding a set-user-ID program") << "setuid" << true;
}

void tst_TransactionScripts::unpack()
{
    QFETCH(QString, entry);
    QFETCH(bool, unpacked);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString name = entry == QLatin1String("plain") ? QStringLiteral("Firmwares.ini") : QStringLiteral("Cuebox.zip");
    const QString package = dir.filePath(QStringLiteral("downloads/") + name);
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("downloads"))));
    if (entry == QLatin1String("plain")) {
        QVERIFY(Write(package, "[Firmwares]\n"));
    } else {
        // Built by Python's zipfile, which can store a link as the zip format allows.
        QProcess python;
        python.start(QStringLiteral("python3"), { QStringLiteral("-c"), QStringLiteral(R"py(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("Cuebox", "program")
    if sys.argv[2] == "link":
        info = zipfile.ZipInfo("shadow")
        info.create_system = 3
        info.external_attr = 0o120777 << 16
        z.writestr(info, "/etc/shadow")
    if sys.argv[2] == "setuid":
        info = zipfile.ZipInfo("Helper")
        info.create_system = 3
        info.external_attr = 0o104755 << 16
        z.writestr(info, "#!/bin/sh")
)py"), package, entry });
        QVERIFY(python.waitForFinished(30000) && python.exitCode() == 0);
    }
    const QString inst = dir.filePath(QStringLiteral("parent/Halvexa"));

    QString output;
    QCOMPARE(Run(UnpackScript(inst, { { package, name } }, ScriptDialect::Gnu), dir.filePath(QStringLiteral("unpack.sh")),
                 &output),
             unpacked ? 0 : 1);

    const QString stage = StageFolder(dir.filePath(QStringLiteral("parent")));
    QCOMPARE(output, unpacked ? QString() : name + QLatin1Char('\n'));
    QStringList expected;
    if (unpacked && entry == QLatin1String("plain"))
        expected = QStringList{ QLatin1Char('/') + name, QStringLiteral("/%1/%1 = [Firmwares]\n").arg(name) };
    else if (unpacked)
        expected = QStringList{ QLatin1Char('/') + name, QStringLiteral("/%1/Cuebox = program").arg(name) };
    if (entry == QLatin1String("setuid"))
        expected << QStringLiteral("/%1/Helper = #!/bin/sh").arg(name);
    expected.sort();
    QCOMPARE(State(stage + QStringLiteral("/pkg")), expected);
    // Whatever unzip makes of a set-ID entry, no such bit arrives.
    if (entry == QLatin1String("setuid")) {
        struct stat info;
        QVERIFY(::stat(QFile::encodeName(stage + QStringLiteral("/pkg/Cuebox.zip/Helper")).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 06000, 0u);
    }
    // Closed to everybody else while it is put together.
    QCOMPARE(QFileInfo(stage).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

QTEST_APPLESS_MAIN(tst_TransactionScripts)
#include "tst_transactionscripts.moc"
