/*
 * Builds real folders, files, links and permissions in a temporary directory and compares the
 * number InstallFolderProblem() gives for them with the one in the data row. One table varies the
 * chosen name and what already stands in its place; the other varies the parent folder, its owner
 * and its mode. In both, 0 is the answer for a folder that may be used. The disk must be prepared
 * before the call, because the answer depends on what is there as well as on the text of the
 * paths.
 */
#include "install/InstallFolderCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class tst_InstallFolderCheck : public QObject
{
    Q_OBJECT

private slots:
    void problems_data();
    void problems();
    void trust_data();
    void trust();
};

// What problems() puts at the chosen name before it asks; Nothing leaves the place free.
enum Existing { Nothing, EmptyFolder, ForeignFolder, PreviousFolder, RecordFolder, ForeignRecordFolder, PlainFile, LinkToEmpty };
// QTest keeps column values in QVariants, so addColumn() and QFETCH need the enum registered as a
// metatype.
Q_DECLARE_METATYPE(Existing)

void tst_InstallFolderCheck::problems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Existing>("existing");
    QTest::addColumn<int>("row");

    QTest::newRow("a new folder") << "Halvexa" << Nothing << 0;
    QTest::newRow("blanks, quotes, dollar, backslash are names like others") << "My \"Show\" $x a\\b" << Nothing << 0;
    QTest::newRow("empty name") << "" << Nothing << 800;
    // Neither "." nor ".." contains a slash, so a search for separators alone would let both
    // through to a folder that is not a new one.
    QTest::newRow("the chosen folder itself") << "." << Nothing << 801;
    QTest::newRow("the folder above") << ".." << Nothing << 801;
    QTest::newRow("a path") << "a/b" << Nothing << 802;
    // The slash decides here: 802 and not 801, which is for a name that is nothing but dots.
    QTest::newRow("climbing by a path") << "../etc" << Nothing << 802;
    QTest::newRow("a line break") << "a\nb" << Nothing << 802;
    QTest::newRow("a tab") << "a\tb" << Nothing << 802;
    // 0x7f lies above the blank, so a test for characters below 0x20 would miss it.
    QTest::newRow("delete character") << QStringLiteral("a") + QChar(0x7f) << Nothing << 802;
    QTest::newRow("an empty folder") << "Halvexa" << EmptyFolder << 0;
    QTest::newRow("a folder holding something else") << "Halvexa" << ForeignFolder << 803;
    QTest::newRow("the folder the install log names") << "Halvexa" << PreviousFolder << 0;
    // This row and the next have a file of the same name; only its content separates 0 from 803.
    QTest::newRow("a folder with this installer's version record") << "Halvexa" << RecordFolder << 0;
    QTest::newRow("another program's Versions.ini") << "Halvexa" << ForeignRecordFolder << 803;
    QTest::newRow("a file of that name") << "Halvexa" << PlainFile << 803;
    QTest::newRow("a link, even to an empty folder") << "Halvexa" << LinkToEmpty << 803;
}

void tst_InstallFolderCheck::problems()
{
    QFETCH(QString, name);
    QFETCH(Existing, existing);
    QFETCH(int, row);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString parent = dir.path() + QLatin1Char('/');
    const QString folder = parent + name;
    // True only when every byte was accepted. The file closes as the lambda returns, so the
    // content is on disk before the check reads it.
    const auto write = [](const QString &path, const QByteArray &data) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    // A folder that is never created: unless a case below changes it, the install log names some
    // other place.
    QString previous = parent + QStringLiteral("Other");
    switch (existing) {
    case Nothing: break;
    case EmptyFolder: QVERIFY(QDir().mkdir(folder)); break;
    case ForeignFolder:
        QVERIFY(QDir().mkdir(folder));
        // A hidden file on purpose: a listing that leaves out dot files would take this folder for
        // an empty one.
        QVERIFY(write(folder + QStringLiteral("/.profile"), "x"));
        break;
    case PreviousFolder:
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(write(folder + QStringLiteral("/Cuebox"), "x"));
        // There is no version record here, so only this path can lead to 0. Its trailing slash
        // must not keep it from matching the folder.
        previous = folder + QLatin1Char('/');
        break;
    case RecordFolder:
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(write(folder + QStringLiteral("/Versions.ini"), "Cuebox=1.0\nStagel="));
        break;
    case ForeignRecordFolder:
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(write(folder + QStringLiteral("/Versions.ini"), "[Versions]\n"));
        break;
    case PlainFile: QVERIFY(write(folder, "x")); break;
    case LinkToEmpty:
        QVERIFY(QDir().mkdir(parent + QStringLiteral("empty")));
        QVERIFY(QFile::link(parent + QStringLiteral("empty"), folder));
        break;
    }

    // The process that made the files is also the user asked about, so ownership never decides a
    // row of this table.
    QCOMPARE(InstallFolderProblem(parent, name, previous, ::geteuid()), row);
}

// How trust() arranges the parent or the folder below it before the check.
enum Setting { OpenParent, GroupWritableParent, StickyForeignParent, ForeignRecord, UnlistableFolder, PlainParent,
               DotsInParent, RelativeParent, LineBreakInParent };
Q_DECLARE_METATYPE(Setting)

void tst_InstallFolderCheck::trust_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("needsRoot");

    QTest::newRow("a parent everybody may write to") << OpenParent << 850 << false;
    QTest::newRow("a parent its group may write to") << GroupWritableParent << 850 << false;
    // In a sticky folder users cannot remove each other's entries, but the folder's owner still
    // can, hence 850.
    QTest::newRow("a sticky parent of another user") << StickyForeignParent << 850 << true;
    QTest::newRow("a version record another user wrote") << ForeignRecord << 803 << true;
    QTest::newRow("a folder that cannot be listed counts as taken") << UnlistableFolder << 803 << false;
    QTest::newRow("a closed parent") << PlainParent << 0 << false;
    QTest::newRow("\"..\" in the parent") << DotsInParent << 802 << false;
    QTest::newRow("a relative parent") << RelativeParent << 802 << false;
    QTest::newRow("a line break in the parent") << LineBreakInParent << 802 << false;
}

// Root acts on the folder only where no other user can change the way to it or what it holds.
void tst_InstallFolderCheck::trust()
{
    QFETCH(Setting, setting);
    QFETCH(int, row);
    QFETCH(bool, needsRoot);
    const bool root = ::geteuid() == 0;
    if (needsRoot && !root)
        QSKIP("only root can give a folder to another user");
    if (setting == UnlistableFolder && root)
        QSKIP("root can list every folder");
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString folder = dir.filePath(QStringLiteral("below"));
    QVERIFY(QDir().mkdir(folder));
    // chmod() and chown() take the name in the file system's encoding; the array must outlive the
    // constData() pointers.
    const QByteArray path = QFile::encodeName(folder);
    // A folder inside the temporary one serves as parent, so the modes changed below never touch
    // the QTemporaryDir itself.
    QString parent = folder + QLatin1Char('/');
    const QString name = QStringLiteral("Halvexa");
    const uint nobody = 65534;
    switch (setting) {
    case OpenParent: QVERIFY(::chmod(path.constData(), 0777) == 0); break;
    case GroupWritableParent:
        QVERIFY(::chmod(path.constData(), 0775) == 0);
        // The group of root's own folders is root's; any other may not write.
        if (root)
            QVERIFY(::chown(path.constData(), 0, 100) == 0);
        break;
    case StickyForeignParent:
        QVERIFY(::chown(path.constData(), nobody, nobody) == 0 && ::chmod(path.constData(), 01777) == 0);
        break;
    case ForeignRecord: {
        QVERIFY(QDir().mkdir(parent + name));
        QFile record(parent + name + QStringLiteral("/Versions.ini"));
        QVERIFY(record.open(QIODevice::WriteOnly) && record.write("Cuebox=1.0") == 10);
        // QFile buffers what is written. Without closing, the check could find an empty record and
        // answer 803 for its content and not for its owner.
        record.close();
        QVERIFY(::chown(QFile::encodeName(record.fileName()).constData(), nobody, nobody) == 0);
        break;
    }
    case UnlistableFolder:
        QVERIFY(QDir().mkdir(parent + name));
        // Write permission without read permission: the folder exists, but its entries cannot be
        // read.
        QVERIFY(QFile::setPermissions(parent + name, QFileDevice::WriteOwner));
        break;
    case PlainParent: break;
    // Leads back to the same existing folder, so only the spelling of the path can cause the 802.
    case DotsInParent: parent = folder + QStringLiteral("/../below/"); break;
    case RelativeParent: parent = QStringLiteral("below/"); break;
    case LineBreakInParent: parent = folder + QStringLiteral("\nx/"); break;
    }

    // Kept in a variable because a failing QCOMPARE leaves the function at once, and the
    // permissions must be restored before that.
    const int problem = InstallFolderProblem(parent, name, QString(), ::geteuid());
    // Gives the unlistable folder back its rights so that QTemporaryDir can delete it. Where no
    // such folder was made the call fails, and its result is ignored.
    QFile::setPermissions(parent + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(problem, row);
}

QTEST_APPLESS_MAIN(tst_InstallFolderCheck)
#include "tst_installfoldercheck.moc"
