#include "CZipExtractor.h"
#include "ZipFixture.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Every file and folder below root, relative, folders with a trailing "/", sorted.
QStringList Listing(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        entries << (it.fileInfo().isDir() ? relative + QLatin1Char('/') : relative);
    }
    entries.sort();
    return entries;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool WriteFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

#ifdef Q_OS_UNIX
// Lowers the largest file this process may write, so that writes fail as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_ok = getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    bool IsActive() const { return m_ok; }

private:
    rlimit m_saved {};
    void (*m_previousHandler)(int) = nullptr;
    bool m_ok = false;
};
#endif

} // namespace

class tst_ZipExtractor : public QObject
{
    Q_OBJECT

private slots:
    void extractsBesideArchive();
    void decodesEntryNames_data();
    void decodesEntryNames();
    void stopsAtUnsafeName_data();
    void stopsAtUnsafeName();
    void stopsAtCorruptEntry();
    void longNames_data();
    void longNames();
    void stopsWhenTargetCannotBeWritten_data();
    void stopsWhenTargetCannotBeWritten();
    void stopsWhenDiskIsFull();
    void rejectsUnreadableArchive_data();
    void rejectsUnreadableArchive();
};

void tst_ZipExtractor::extractsBesideArchive()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    // Larger than one copy block and without line breaks, to catch a copy that splits or loses bytes.
    const QByteArray binary = BinaryData(600 * 1024 + 17, 1);
    const QByteArray text("alpha\nbeta\r\n\n");
    const QString zipPath = dir.filePath(QStringLiteral("package.zip"));
    QVERIFY(WriteZip(zipPath, { { QStringLiteral("Data/"), {} },
                                { QStringLiteral("Data/a.txt"), text },
                                { QStringLiteral("Sub/b.bin"), binary },
                                { QStringLiteral("Data/../top.txt"), "top" },
                                { QStringLiteral("empty.txt"), {} } }));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Data")));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("Data/a.txt")), QByteArray(4096, 'x')));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("keep.txt")), "mine"));

    const QStringList expected { QStringLiteral("Data/"), QStringLiteral("Data/a.txt"),
                                 QStringLiteral("Sub/"), QStringLiteral("Sub/b.bin"),
                                 QStringLiteral("empty.txt"), QStringLiteral("keep.txt"),
                                 QStringLiteral("package.zip"), QStringLiteral("top.txt") };
    CZipExtractor extractor;
    for (int pass = 1; pass <= 2; ++pass) {
        QVERIFY2(extractor.ExtractHere(zipPath), qPrintable(QStringLiteral("pass %1").arg(pass)));
        QCOMPARE(Listing(dir.path()), expected);
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("Data/a.txt"))), text);
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("Sub/b.bin"))), binary);
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("top.txt"))), QByteArray("top"));
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("empty.txt"))), QByteArray());
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("keep.txt"))), QByteArray("mine"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Sub/b.bin"))).permissions().testFlag(QFileDevice::ReadOther));
    }
}

void tst_ZipExtractor::decodesEntryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<bool>("utf8Flag");
    QTest::addColumn<QString>("expected");

    const QString cyrillic = QStringLiteral("Схема/Привет.txt");
    QTest::newRow("code page 866 without the flag") << cyrillic << QByteArray("IBM866") << false << cyrillic;
    const QString mixed = QStringLiteral("Schémas/Привет 日本 Ωmega.txt");
    QTest::newRow("UTF-8 with the flag") << mixed << QByteArray("IBM866") << true << mixed;
    // Only the flag says UTF-8: the same bytes without it are code page 866.
    QTest::newRow("UTF-8 bytes without the flag are code page 866")
        << cyrillic << QByteArray("UTF-8") << false
        << QTextCodec::codecForName("IBM866")->toUnicode(cyrillic.toUtf8());
}

void tst_ZipExtractor::decodesEntryNames()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, codec);
    QFETCH(bool, utf8Flag);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString zipPath = dir.filePath(QStringLiteral("names.zip"));
    QVERIFY(WriteZip(zipPath, { { name, "content", utf8Flag } }, codec.constData()));
    // The fixture must really hold the bytes of the encoding the row names.
    const QByteArray stored = utf8Flag ? name.toUtf8() : QTextCodec::codecForName(codec)->fromUnicode(name);
    QVERIFY(ReadAll(zipPath).contains(stored));

    QVERIFY(CZipExtractor().ExtractHere(zipPath));
    QStringList listing { expected.section(QLatin1Char('/'), 0, 0) + QLatin1Char('/'), expected, QStringLiteral("names.zip") };
    listing.sort();
    QCOMPARE(Listing(dir.path()), listing);
    QCOMPARE(ReadAll(dir.filePath(expected)), QByteArray("content"));
}

void tst_ZipExtractor::stopsAtUnsafeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << QStringLiteral("../x.txt");
    QTest::newRow("climbs out after a folder") << QStringLiteral("Sub/../../x.txt");
    QTest::newRow("parent folder, backslash") << QStringLiteral("..\\x.txt");
    QTest::newRow("absolute path") << QStringLiteral("/x.txt");
    QTest::newRow("absolute path, backslash") << QStringLiteral("\\x.txt");
    QTest::newRow("drive prefix") << QStringLiteral("C:/x.txt");
    QTest::newRow("drive-relative") << QStringLiteral("c:x.txt");
}

void tst_ZipExtractor::stopsAtUnsafeName()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString base = dir.filePath(QStringLiteral("install"));
    QVERIFY(QDir().mkpath(base));
    const QString zipPath = QDir(base).filePath(QStringLiteral("evil.zip"));
    QVERIFY(WriteZip(zipPath, { { QStringLiteral("first.txt"), "1" },
                                { name, "escaped" },
                                { QStringLiteral("third.txt"), "3" } }));

    QVERIFY(!CZipExtractor().ExtractHere(zipPath));
    QCOMPARE(Listing(dir.path()), QStringList({ QStringLiteral("install/"),
                                                QStringLiteral("install/evil.zip"),
                                                QStringLiteral("install/first.txt") }));
    QVERIFY(!QFileInfo::exists(QDir(base).filePath(QStringLiteral("../x.txt"))));
}

void tst_ZipExtractor::longNames_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("whole");
    QTest::newRow("256 bytes: extracted") << 256 << true;
    QTest::newRow("257 bytes: broken entry, nothing written for it") << 257 << false;
    QTest::newRow("300 bytes: broken entry, nothing written for it") << 300 << false;
}

void tst_ZipExtractor::longNames()
{
    QFETCH(int, size);
    QFETCH(bool, whole);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    // Nested folders, so that no single part of the path is too long for the file system.
    QString name = QStringLiteral("d/").repeated(100);
    name += QString(size - name.size(), QLatin1Char('x'));
    const QString zipPath = dir.filePath(QStringLiteral("long.zip"));
    QVERIFY(WriteZip(zipPath, { { QStringLiteral("first.txt"), "1" }, { name, "long" }, { QStringLiteral("third.txt"), "3" } }));

    QCOMPARE(CZipExtractor().ExtractHere(zipPath), whole);
    if (whole) {
        QCOMPARE(ReadAll(dir.filePath(name)), QByteArray("long"));
        return;
    }
    QCOMPARE(Listing(dir.path()), QStringList({ QStringLiteral("first.txt"), QStringLiteral("long.zip") }));
}

void tst_ZipExtractor::stopsAtCorruptEntry()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString zipPath = dir.filePath(QStringLiteral("broken.zip"));
    const QByteArray second("second entry, soon damaged");
    QVERIFY(WriteZip(zipPath, { { QStringLiteral("first.txt"), "first" },
                                { QStringLiteral("second.txt"), second },
                                { QStringLiteral("third.txt"), "third" } },
                     "IBM866", true));
    QByteArray archive = ReadAll(zipPath);
    const int at = archive.indexOf(second);
    QVERIFY(at >= 0);
    archive[at + 3] = 'X';
    QVERIFY(WriteFile(zipPath, archive));

    QVERIFY(!CZipExtractor().ExtractHere(zipPath));
    QCOMPARE(Listing(dir.path()), QStringList({ QStringLiteral("broken.zip"), QStringLiteral("first.txt") }));
    QCOMPARE(ReadAll(dir.filePath(QStringLiteral("first.txt"))), QByteArray("first"));
}

void tst_ZipExtractor::stopsWhenTargetCannotBeWritten_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<bool>("obstacleIsFolder");
    QTest::newRow("folder where the file goes") << QStringLiteral("a.txt") << QStringLiteral("a.txt") << true;
    QTest::newRow("file where its folder goes") << QStringLiteral("Data/a.txt") << QStringLiteral("Data") << false;
    QTest::newRow("file where a folder entry goes") << QStringLiteral("Data/") << QStringLiteral("Data") << false;
}

void tst_ZipExtractor::stopsWhenTargetCannotBeWritten()
{
    QFETCH(QString, entry);
    QFETCH(QString, obstacle);
    QFETCH(bool, obstacleIsFolder);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString zipPath = dir.filePath(QStringLiteral("package.zip"));
    QVERIFY(WriteZip(zipPath, { { entry, {} }, { QStringLiteral("later.txt"), "later" } }));
    if (obstacleIsFolder)
        QVERIFY(QDir(dir.path()).mkdir(obstacle));
    else
        QVERIFY(WriteFile(dir.filePath(obstacle), "obstacle"));
    const QStringList before = Listing(dir.path());

    QVERIFY(!CZipExtractor().ExtractHere(zipPath));
    QCOMPARE(Listing(dir.path()), before);
}

void tst_ZipExtractor::stopsWhenDiskIsFull()
{
#ifndef Q_OS_UNIX
    QSKIP("a per-process file size limit exists only on Unix");
#else
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString zipPath = dir.filePath(QStringLiteral("big.zip"));
    QVERIFY(WriteZip(zipPath, { { QStringLiteral("big.bin"), BinaryData(1024 * 1024, 2) },
                                { QStringLiteral("later.txt"), "later" } }));
    // An earlier copy must survive a write that runs out of room.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("big.bin")), "earlier"));

    bool extracted = true;
    {
        FileSizeLimit limit(256 * 1024);
        QVERIFY2(limit.IsActive(), "the file size limit could not be lowered");
        extracted = CZipExtractor().ExtractHere(zipPath);
    }
    QVERIFY(!extracted);
    QCOMPARE(Listing(dir.path()), QStringList({ QStringLiteral("big.bin"), QStringLiteral("big.zip") }));
    QCOMPARE(ReadAll(dir.filePath(QStringLiteral("big.bin"))), QByteArray("earlier"));
#endif
}

void tst_ZipExtractor::rejectsUnreadableArchive_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing archive") << QByteArray() << false;
    QTest::newRow("not an archive") << QByteArray("PK\x03\x04 but nothing more") << true;
    QTest::newRow("empty file") << QByteArray() << true;
}

void tst_ZipExtractor::rejectsUnreadableArchive()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString zipPath = dir.filePath(QStringLiteral("package.zip"));
    if (exists)
        QVERIFY(WriteFile(zipPath, content));
    const QStringList before = Listing(dir.path());

    QVERIFY(!CZipExtractor().ExtractHere(zipPath));
    QCOMPARE(Listing(dir.path()), before);
}

QTEST_GUILESS_MAIN(tst_ZipExtractor)
#include "tst_zipextractor.moc"
