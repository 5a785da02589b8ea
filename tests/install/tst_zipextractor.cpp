/*
 * Unpacks zip archives into the folder that holds them, then compares that folder with what should
 * be there, so a leftover counts as much as a missing file. Fixtures come from WriteZip or, for
 * zip64, from a Python program started by RunPython; the damaged ones are read back, edited at
 * byte level and written again before extraction. Where one entry is bad, extraction must return
 * false, keep the entries before it and leave nothing of it or of those after it. Each test works
 * in a temporary folder of its own, so the tests need no order among themselves.
 */
#include "FileContents.h"
#include "install/CZipExtractor.h"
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
    // The sort goes by character code, so capitals precede small letters: "Data/", "Sub/",
    // "empty.txt". Expected lists must be written in that order, or be sorted as well.
    QStringList entries;
    // Hidden entries are included so that a temporary file with a leading dot, left by a failed
    // extraction, shows up too.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        entries << (it.fileInfo().isDir() ? relative + QLatin1Char('/') : relative);
    }
    entries.sort();
    return entries;
}

// True only if the file opened and took all the bytes. WriteOnly truncates, so when an edited
// archive is written over a longer one, no old tail remains.
bool WriteFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Overwrites four bytes in place, lowest byte first as zip headers store them: 0x01020304 becomes
// 04 03 02 01. The offset need not be aligned, but four bytes must exist from there on.
void Put32(QByteArray &archive, int at, quint32 value)
{
    qToLittleEndian(value, archive.data() + at);
}

// Reads what Put32 writes, under the same condition: any alignment will do, but at + 4 must not
// pass the end of the array.
quint32 Get32(const QByteArray &archive, int at)
{
    return qFromLittleEndian<quint32>(archive.constData() + at);
}

// Runs a small Python program that writes an archive to the path given as its first argument;
// Python's zip writer is made independently of the reader under test.
bool RunPython(const QString &program, const QStringList &arguments)
{
    // With "-c" the program text itself takes the place of argv[0], so the first of the arguments
    // is sys.argv[1] in Python.
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList { QStringLiteral("-c"), program } + arguments);
    // waitForFinished is also false when python3 could not be started. The exit status is tested
    // before the exit code because the code means nothing after a crash.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return false;
    }
    return true;
}

#ifdef Q_OS_UNIX
// Lowers the largest file this process may write, so that writes fail as on a full disk.
class FileSizeLimit
{
public:
    // Holds for the whole process from construction to destruction, so keep the scope down to the
    // extraction itself: any other file written meanwhile meets the same limit. Check IsActive
    // before relying on it.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_ok = getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        // By default SIGXFSZ ends the process at the first write beyond the limit. Once it is
        // ignored, the write returns an error instead, which is the case the extractor has to
        // handle.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        // Only the soft limit is lowered; the hard one keeps its saved value. Lowering that too
        // would keep an unprivileged process from raising the limit again in the destructor.
        lowered.rlim_cur = bytes;
        m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit goes back up before the signal handler returns, so there is no moment in which
        // a write over the lowered limit could kill the process.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // False if the old limit could not be read or the new one not set; a test that went on
    // regardless would run with room to spare and prove nothing.
    bool IsActive() const { return m_ok; }

private:
    rlimit m_saved {};
    void (*m_previousHandler)(int) = nullptr;
    bool m_ok = false;
};
#endif

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without the suffix, which then runs once per row.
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
    void checksLargeEntries_data();
    void checksLargeEntries();
    void readsZip64Fields();
    void longNames_data();
    void longNames();
    void stopsWhenTargetCannotBeWritten_data();
    void stopsWhenTargetCannotBeWritten();
    void stopsWhenDiskIsFull();
    void rejectsUnreadableArchive_data();
    void rejectsUnreadableArchive();
};

// The good case, with files already in the folder: one that the archive replaces, one that it does
// not mention, and the archive itself, which must all be as expected afterwards.
void tst_ZipExtractor::extractsBesideArchive()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    // Larger than one copy block and without line breaks, to catch a copy that splits or loses bytes.
    const QByteArray binary = BinaryData(600 * 1024 + 17, 1);
    const QByteArray text("alpha\nbeta\r\n\n");
    const QString zipPath = dir.filePath(QStringLiteral("package.zip"));
    // "Data/../top.txt" steps into a folder and back out, ending at the root of the target. It
    // stays inside, so it must be extracted as top.txt and not be refused for its "..".
    QVERIFY(WriteZip(zipPath, { { QStringLiteral("Data/"), {} },
                                { QStringLiteral("Data/a.txt"), text },
                                { QStringLiteral("Sub/b.bin"), binary },
                                { QStringLiteral("Data/../top.txt"), "top" },
                                { QStringLiteral("empty.txt"), {} } }));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Data")));
    // The old file has 4096 bytes and the entry only 13, so writing over it without truncating
    // would leave a tail of x and fail the comparison.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("Data/a.txt")), QByteArray(4096, 'x')));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("keep.txt")), "mine"));

    const QStringList expected { QStringLiteral("Data/"), QStringLiteral("Data/a.txt"),
                                 QStringLiteral("Sub/"), QStringLiteral("Sub/b.bin"),
                                 QStringLiteral("empty.txt"), QStringLiteral("keep.txt"),
                                 QStringLiteral("package.zip"), QStringLiteral("top.txt") };
    CZipExtractor extractor;
    // The second pass meets its own output: each file and folder already exists and must be
    // accepted or replaced. One extractor serves both passes, so nothing it keeps from the first
    // may disturb the second.
    for (int pass = 1; pass <= 2; ++pass) {
        QVERIFY2(extractor.ExtractHere(zipPath), qPrintable(QStringLiteral("pass %1").arg(pass)));
        QCOMPARE(Listing(dir.path()), expected);
        QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("Data/a.txt"))), text);
        QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("Sub/b.bin"))), binary);
        QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("top.txt"))), QByteArray("top"));
        QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("empty.txt"))), QByteArray());
        QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("keep.txt"))), QByteArray("mine"));
        // The extracted file must be readable by other users. A file created for its owner alone,
        // as temporary files usually are, and then moved into place would fail here.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Sub/b.bin"))).permissions().testFlag(QFileDevice::ReadOther));
    }
}

// The codec column is the encoding handed to the fixture writer for names without the flag; in
// rows with the flag the name is stored as UTF-8 whatever the codec says.
void tst_ZipExtractor::decodesEntryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<bool>("utf8Flag");
    QTest::addColumn<QString>("expected");

    // In the last row each Cyrillic letter is two bytes in UTF-8 and so comes out as two
    // characters: the five-letter folder name turns into ten. The slash is the same single byte in
    // both encodings, so the folder split survives.
    const QString cyrillic = QStringLiteral("Схема/Привет.txt");
    QTest::newRow("code page 866 without the flag") << cyrillic << QByteArray("IBM866") << false << cyrillic;
    // The Japanese characters do not exist in code page 866, so this name can only come out right
    // if the flag is obeyed.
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
    QVERIFY(ReadBytes(zipPath).contains(stored));

    QVERIFY(CZipExtractor().ExtractHere(zipPath));
    // Takes the part before the first slash as the one folder to expect, so a row may have just
    // one folder level. The list is sorted here because the place of names.zip depends on the row:
    // "Schémas/" comes before it, Cyrillic names after.
    QStringList listing { expected.section(QLatin1Char('/'), 0, 0) + QLatin1Char('/'), expected, QStringLiteral("names.zip") };
    listing.sort();
    QCOMPARE(Listing(dir.path()), listing);
    QCOMPARE(ReadBytes(dir.filePath(expected)), QByteArray("content"));
}

// Backslashes count as separators and drive letters as prefixes on each platform, even where the
// file system would take them as ordinary characters. In "Sub/../../x.txt" the depth runs 1, 0,
// -1; it is the step below zero that must be refused.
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
    // The archive sits one folder down, so that "../x.txt" would land inside the temporary folder,
    // where the listing from dir.path() finds it.
    const QString base = dir.filePath(QStringLiteral("install"));
    QVERIFY(QDir().mkpath(base));
    const QString zipPath = QDir(base).filePath(QStringLiteral("evil.zip"));
    QVERIFY(WriteZip(zipPath, { { QStringLiteral("first.txt"), "1" },
                                { name, "escaped" },
                                { QStringLiteral("third.txt"), "3" } }));

    QVERIFY(!CZipExtractor().ExtractHere(zipPath));
    // first.txt shows that entries are written as they are reached and not rolled back; the
    // absence of third.txt shows that the bad name ends the run and is not merely skipped.
    QCOMPARE(Listing(dir.path()), QStringList({ QStringLiteral("install/"),
                                                QStringLiteral("install/evil.zip"),
                                                QStringLiteral("install/first.txt") }));
    QVERIFY(!QFileInfo::exists(QDir(base).filePath(QStringLiteral("../x.txt"))));
}

// 256 bytes is the longest name accepted; the rows at 256 and 257 pin both sides of that border.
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
        QCOMPARE(ReadBytes(dir.filePath(name)), QByteArray("long"));
        return;
    }
    // Not even the outermost "d/" may exist, so the length has to be checked before any folder is
    // made for the entry.
    QCOMPARE(Listing(dir.path()), QStringList({ QStringLiteral("first.txt"), QStringLiteral("long.zip") }));
}

// Changes one byte of content and leaves the lengths alone, so only the CRC-32 can tell that the
// entry is damaged.
void tst_ZipExtractor::stopsAtCorruptEntry()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString zipPath = dir.filePath(QStringLiteral("broken.zip"));
    const QByteArray second("second entry, soon damaged");
    // The last argument asks for entries stored without compression; otherwise the text could not
    // be found in the archive and changed by searching for it.
    QVERIFY(WriteZip(zipPath, { { QStringLiteral("first.txt"), "first" },
                                { QStringLiteral("second.txt"), second },
                                { QStringLiteral("third.txt"), "third" } },
                     "IBM866", true));
    QByteArray archive = ReadBytes(zipPath);
    const int at = archive.indexOf(second);
    QVERIFY(at >= 0);
    archive[at + 3] = 'X';
    QVERIFY(WriteFile(zipPath, archive));

    QVERIFY(!CZipExtractor().ExtractHere(zipPath));
    QCOMPARE(Listing(dir.path()), QStringList({ QStringLiteral("broken.zip"), QStringLiteral("first.txt") }));
    QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("first.txt"))), QByteArray("first"));
}

// The left column lists what must be in the folder afterwards. A wrong entry count still leaves
// all three files, although extraction returns false. A cut archive leaves none, not even
// first.txt, because its directory went with the tail.
void tst_ZipExtractor::checksLargeEntries_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("left");

    const QStringList all { QStringLiteral("broken.zip"), QStringLiteral("first.txt"), QStringLiteral("second.bin"),
                            QStringLiteral("third.txt") };
    const QStringList firstOnly { QStringLiteral("broken.zip"), QStringLiteral("first.txt") };
    for (const bool stored : { true, false }) {
        const char *method = stored ? "stored" : "deflated";
        QTest::addRow("%s, intact: extracted whole", method) << stored << QString() << all;
        QTest::addRow("%s, a byte changed in the last block", method) << stored << "byte" << firstOnly;
        QTest::addRow("%s, CRC-32 in both headers changed", method) << stored << "crc" << firstOnly;
        QTest::addRow("%s, both headers state one byte less", method) << stored << "shorter" << firstOnly;
        QTest::addRow("%s, both headers state one byte more", method) << stored << "longer" << firstOnly;
        QTest::addRow("%s, data stated past the directory", method) << stored << "past" << firstOnly;
        QTest::addRow("%s, directory and entry header disagree on the size", method) << stored << "disagree" << firstOnly;
        QTest::addRow("%s, archive cut within the entry", method) << stored << "cut"
                                                                   << QStringList { QStringLiteral("broken.zip") };
        QTest::addRow("%s, end record counts an entry more", method) << stored << "count" << all;
    }
}

void tst_ZipExtractor::checksLargeEntries()
{
    QFETCH(bool, stored);
    QFETCH(QString, damage);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString zipPath = dir.filePath(QStringLiteral("broken.zip"));
    // Several read blocks long and not a multiple of one, with a text part that deflates.
    const QByteArray large = BinaryData(2 * 1024 * 1024 + 123, 3) + QByteArray("fixture channel ").repeated(40000);
    QVERIFY(WriteZip(zipPath, { { QStringLiteral("first.txt"), "first" },
                                { QStringLiteral("second.bin"), large },
                                { QStringLiteral("third.txt"), "third" } },
                     "IBM866", stored));
    QByteArray archive = ReadBytes(zipPath);
    // An entry's name follows 30 fixed bytes in its own header and 46 in the directory record. The
    // first match of the name is therefore in the entry header and the last in the directory.
    const int local = archive.indexOf("second.bin") - 30;
    const int central = archive.lastIndexOf("second.bin") - 46;
    const int end = archive.lastIndexOf("PK\x05\x06");
    QVERIFY(local >= 0 && central > local && end > central);
    // The data begins after the fixed header, the name and the extra field. One byte is enough for
    // the name length, which is 10 here; the extra field's length is put together from both its
    // bytes.
    const int data = local + 30 + int(archive.at(local + 26)) + (uchar(archive.at(local + 28)) | uchar(archive.at(local + 29)) << 8);
    const quint32 compressed = Get32(archive, central + 20);
    // Makes sure the entry header really holds the compressed size, and not a zero with the size
    // left to a descriptor, before the edits below rely on it.
    QCOMPARE(Get32(archive, local + 18), compressed);
    // The field is an offset in the directory record: 16 for the CRC-32, 20 for the compressed
    // size, 24 for the full size. In the entry header the same fields stand two bytes earlier, at
    // 14, 18 and 22.
    const auto inBoth = [&](int field, quint32 value) {
        Put32(archive, local + field - 2, value);
        Put32(archive, central + field, value);
    };
    if (damage == QLatin1String("byte"))
        archive[data + int(compressed) - 1000] = char(archive.at(data + int(compressed) - 1000) ^ 0x20);
    else if (damage == QLatin1String("crc"))
        inBoth(16, Get32(archive, central + 16) ^ 1);
    else if (damage == QLatin1String("shorter") || damage == QLatin1String("longer")) {
        const quint32 size = damage == QLatin1String("shorter") ? quint32(large.size() - 1) : quint32(large.size() + 1);
        // A stored entry has equal compressed and full sizes, so both are changed to 2737274 or
        // 2737276; otherwise the mismatch between the two would give the damage away. For a
        // deflated entry only the full size is false.
        inBoth(24, size);
        if (stored)
            inBoth(20, size);
    } else if (damage == QLatin1String("past")) {
        // This comes to central - data + 1, so the stated data ends one byte inside this entry's
        // own directory record.
        const quint32 past = compressed + quint32(central - (data + int(compressed))) + 1;
        inBoth(20, past);
        if (stored)
            inBoth(24, past);
    } else if (damage == QLatin1String("disagree")) {
        // The directory stays true, so only comparing it with the entry's header finds this; the
        // header is made to vouch for its own sizes instead of leaving them to a descriptor.
        archive[local + 6] = char(archive.at(local + 6) & ~0x08);
        Put32(archive, local + 22, quint32(large.size() + 1));
    } else if (damage == QLatin1String("cut")) {
        // Keeps 1 MiB and one byte of the entry's data. The directory and the end record stand at
        // the end of an archive, so they are lost as well.
        archive.truncate(data + 1024 * 1024 + 1);
    } else if (damage == QLatin1String("count")) {
        // The end record states the entry count twice, for this disk and for the whole archive.
        // Both go from 3 to 4, so they still agree with each other and only the directory
        // contradicts them.
        archive[end + 8] = char(archive.at(end + 8) + 1);
        archive[end + 10] = char(archive.at(end + 10) + 1);
    }
    QVERIFY(WriteFile(zipPath, archive));

    QCOMPARE(CZipExtractor().ExtractHere(zipPath), damage.isEmpty());
    QCOMPARE(Listing(dir.path()), left);
    // This covers the row with the wrong count too: the call fails there, yet the extracted file
    // must be complete.
    if (left.contains(QStringLiteral("second.bin")))
        QVERIFY(ReadBytes(dir.filePath(QStringLiteral("second.bin"))) == large);
}

void tst_ZipExtractor::readsZip64Fields()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString zipPath = dir.filePath(QStringLiteral("zip64.zip"));
    // With its limits lowered, Python's writer keeps every size, offset and count in the zip64
    // fields and leaves all bits set in the 32-bit ones, as it would for entries above 4 GiB.
    const QByteArray large = BinaryData(1536 * 1024 + 5, 4);
    // The content reaches Python through a file, since 1.5 MiB of binary data cannot be passed as
    // a program argument.
    const QString dataPath = dir.filePath(QStringLiteral("large.data"));
    QVERIFY(WriteFile(dataPath, large));
    // The program starts at the left margin because the raw string keeps each space, and Python
    // would reject indented top-level lines.
    QVERIFY(RunPython(QStringLiteral(R"py(
import sys, zipfile
zipfile.ZIP64_LIMIT = 0
zipfile.ZIP_FILECOUNT_LIMIT = 0
large = open(sys.argv[2], "rb").read()
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("Data/a.txt", "alpha", zipfile.ZIP_DEFLATED)
    z.writestr("Data/large.bin", large, zipfile.ZIP_STORED)
    z.writestr("packed.bin", large, zipfile.ZIP_DEFLATED)
)py"), { zipPath, dataPath }));
    // Must go before extraction, or it would appear in the listing as an unexpected file.
    QVERIFY(QFile::remove(dataPath));
    // This is the signature of the zip64 end record. Without this check, a Python that ignored the
    // lowered limits would write a plain archive and the test would pass without reading one zip64
    // field.
    QVERIFY(ReadBytes(zipPath).contains("PK\x06\x06"));

    QVERIFY(CZipExtractor().ExtractHere(zipPath));
    QCOMPARE(Listing(dir.path()), QStringList({ QStringLiteral("Data/"), QStringLiteral("Data/a.txt"),
                                                QStringLiteral("Data/large.bin"), QStringLiteral("packed.bin"),
                                                QStringLiteral("zip64.zip") }));
    QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("Data/a.txt"))), QByteArray("alpha"));
    QVERIFY(ReadBytes(dir.filePath(QStringLiteral("Data/large.bin"))) == large);
    QVERIFY(ReadBytes(dir.filePath(QStringLiteral("packed.bin"))) == large);
}

// Each row puts something of the wrong kind where the entry needs a file or a folder. Extraction
// must neither replace the obstacle nor go on to the next entry.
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
    // Taken once the obstacle is in place. Folders are listed with a trailing slash, so a folder
    // turned into a file would show as a difference, as would later.txt.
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
    // Written before the limit is lowered, because the limit would apply to the archive as well.
    QVERIFY(WriteZip(zipPath, { { QStringLiteral("big.bin"), BinaryData(1024 * 1024, 2) },
                                { QStringLiteral("later.txt"), "later" } }));
    // An earlier copy must survive a write that runs out of room.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("big.bin")), "earlier"));

    // Declared outside the block so that the result outlives the limit; starting at true, it can
    // only pass the check below if the extractor reported the failure.
    bool extracted = true;
    {
        // big.bin needs 1 MiB and the limit is 256 KiB, so the write starts normally and fails
        // partway. The block ends the limit before the checks, also when QVERIFY2 returns early.
        FileSizeLimit limit(256 * 1024);
        QVERIFY2(limit.IsActive(), "the file size limit could not be lowered");
        extracted = CZipExtractor().ExtractHere(zipPath);
    }
    QVERIFY(!extracted);
    // No partial or temporary file may remain beside the earlier copy, which means the new content
    // must not go straight into big.bin.
    QCOMPARE(Listing(dir.path()), QStringList({ QStringLiteral("big.bin"), QStringLiteral("big.zip") }));
    QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("big.bin"))), QByteArray("earlier"));
#endif
}

// The first and last rows have the same empty content; only the exists column tells a missing file
// from an empty one. The middle row begins with the signature of an entry header but has no
// directory.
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
    // For the missing archive this list is empty and must stay so: opening the path in a way that
    // creates the file would be caught here.
    const QStringList before = Listing(dir.path());

    QVERIFY(!CZipExtractor().ExtractHere(zipPath));
    QCOMPARE(Listing(dir.path()), before);
}

// Sets up a QCoreApplication without a GUI, so the tests run on machines that have no display.
QTEST_GUILESS_MAIN(tst_ZipExtractor)
#include "tst_zipextractor.moc"
