// Builds archives of the shapes packages come in, in a scratch folder: one 1 GiB stored entry, one
// 1 GiB deflated entry, 20,000 small files with folder entries, 50,000 small files, and a mixed
// package (libraries, plugins, documents, icons). Each is extracted by CZipExtractor, unzip and
// bsdtar, each in a process of its own, in rounds that rotate which tool goes first. Prints the
// median of the per-round ratios against each tool beside its target, the extractor's peak
// memory, and checks that all three wrote the same files byte for byte.
//
//   bench_extract [folder] [stored|deflated|folders|many|mixed]
//                                        all archives by default; makes its scratch folder inside
//                                        folder (default: the system's temporary folder) and
//                                        removes only that afterwards

#include "install/CZipExtractor.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QVector>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

#include <algorithm>
#include <vector>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr qint64 GiB = 1024ll * 1024 * 1024;
constexpr qint64 MiB = 1024 * 1024;
constexpr int BlockSize = 64 * 1024;

// xorshift64: fast, reproducible filler.
class Filler
{
public:
    explicit Filler(quint64 seed) : m_state(seed) {}
    quint64 Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    qint64 Between(qint64 low, qint64 high) { return low + qint64(Next() % quint64(high - low + 1)); }
    void Random(char *data, int size)
    {
        for (int k = 0; k + 8 <= size; k += 8) {
            const quint64 value = Next();
            memcpy(data + k, &value, 8);
        }
    }
    // Words from a small vocabulary: compresses a few times, so inflating has real work.
    QByteArray Text(int size)
    {
        static const char *const words[] = { "fixture ", "channel ", "dimmer ", "colour ",
                                             "scene ", "cue ", "fade ", "universe ",
                                             "address ", "preset ", "strobe ", "gobo ",
                                             "pan ", "tilt ", "zoom ", "focus\n" };
        QByteArray text;
        text.reserve(size + 16);
        while (text.size() < size)
            text += words[Next() % 16];
        text.truncate(size);
        return text;
    }

private:
    quint64 m_state;
};

enum class Content
{
    Text,   // profiles, manuals as text
    Binary, // programs and libraries: two blocks in three incompressible
    Packed  // already compressed (images, documents): incompressible throughout
};

// Writes an archive entry by entry; with folder entries, each folder gets its own entry before
// the first file in it, as archivers that walk a tree write them.
class ArchiveWriter
{
public:
    ArchiveWriter(const QString &path, quint64 seed, bool folderEntries)
        : m_zip(path), m_filler(seed), m_folderEntries(folderEntries)
    {
        m_ok = m_zip.open(QuaZip::mdCreate);
    }

    Filler &Random() { return m_filler; }

    void Add(const QString &name, qint64 size, Content content, bool stored = false)
    {
        if (m_ok && m_folderEntries)
            AddFolders(name);
        if (!m_ok)
            return;
        QuaZipFile file(&m_zip);
        m_ok = file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, stored ? 0 : Z_DEFLATED, Z_BEST_SPEED);
        QByteArray block(BlockSize, Qt::Uninitialized);
        for (qint64 written = 0, index = 0; m_ok && written < size; written += block.size(), ++index) {
            const int count = int(std::min<qint64>(BlockSize, size - written));
            const bool random = content == Content::Packed || (content == Content::Binary && size > BlockSize && index % 3 != 2);
            if (random) {
                block.resize(count);
                m_filler.Random(block.data(), count);
            } else {
                block = m_filler.Text(count);
            }
            m_ok = file.write(block) == block.size();
        }
        file.close();
        m_ok = m_ok && file.getZipError() == UNZ_OK;
    }

    bool Finish()
    {
        m_zip.close();
        return m_ok && m_zip.getZipError() == UNZ_OK;
    }

private:
    void AddFolders(const QString &name)
    {
        for (int slash = name.indexOf(QLatin1Char('/')); slash > 0 && m_ok; slash = name.indexOf(QLatin1Char('/'), slash + 1)) {
            const QString folder = name.left(slash + 1);
            if (m_folders.contains(folder))
                continue;
            m_folders.insert(folder);
            QuaZipFile entry(&m_zip);
            m_ok = entry.open(QIODevice::WriteOnly, QuaZipNewInfo(folder), nullptr, 0, 0, 0);
            entry.close();
        }
    }

    QuaZip m_zip;
    Filler m_filler;
    bool m_folderEntries;
    QSet<QString> m_folders;
    bool m_ok = false;
};

bool BuildStored(const QString &path)
{
    ArchiveWriter archive(path, 0x5eed, false);
    archive.Add(QStringLiteral("Big/payload.bin"), GiB, Content::Packed, true);
    return archive.Finish();
}

bool BuildDeflated(const QString &path)
{
    ArchiveWriter archive(path, 0xdef1, false);
    archive.Add(QStringLiteral("Big/payload.bin"), GiB, Content::Binary);
    return archive.Finish();
}

// Many small files three folders deep, as fixture profiles and manuals come: where the time goes
// per entry rather than per byte.
bool BuildSmallFiles(const QString &path, int count, bool folderEntries)
{
    ArchiveWriter archive(path, 0xf11e5, folderEntries);
    for (int k = 0; k < count; ++k) {
        const QString name = QStringLiteral("Profiles/maker%1/series%2/fixture%3.xml")
                                 .arg(k / 1000, 2, 10, QLatin1Char('0'))
                                 .arg(k / 50 % 20, 2, 10, QLatin1Char('0'))
                                 .arg(k);
        archive.Add(name, archive.Random().Between(64, 4160), Content::Text);
    }
    return archive.Finish();
}

bool BuildFolders(const QString &path)
{
    return BuildSmallFiles(path, 20000, true);
}

bool BuildMany(const QString &path)
{
    return BuildSmallFiles(path, 50000, false);
}

// An application package: libraries and plugins deflated, documents half text and half already
// compressed, icons stored as archivers keep images that do not shrink.
bool BuildMixed(const QString &path)
{
    ArchiveWriter archive(path, 0x313ed, true);
    Filler &random = archive.Random();
    for (int k = 0; k < 40; ++k)
        archive.Add(QStringLiteral("lib/libHx%1.so.5").arg(k), random.Between(2 * MiB, 8 * MiB), Content::Binary);
    for (int k = 0; k < 300; ++k)
        archive.Add(QStringLiteral("plugins/group%1/libplugin%2.so").arg(k / 30).arg(k), random.Between(50 * 1024, 500 * 1024),
                    Content::Binary);
    for (int k = 0; k < 60; ++k) {
        const bool text = k % 2;
        archive.Add(QStringLiteral("Manuals/lang%1/manual%2.%3").arg(k / 4).arg(k).arg(text ? QStringLiteral("html") : QStringLiteral("pdf")),
                    random.Between(MiB, 4 * MiB), text ? Content::Text : Content::Packed, !text);
    }
    for (int k = 0; k < 3000; ++k)
        archive.Add(QStringLiteral("icons/%1x%1/icon%2.png").arg(16 << (k % 5)).arg(k), random.Between(1024, 16 * 1024),
                    Content::Packed, true);
    return archive.Finish();
}

// Relative path and content digest of every file below root: both tools must write the same bytes.
QStringList Tree(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName() == QLatin1String("bench.zip"))
            continue;
        QFile file(it.filePath());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
            return { QStringLiteral("unreadable ") + it.filePath() };
        entries << QDir(root).relativeFilePath(it.filePath()) + QLatin1Char(' ') + QString::fromLatin1(hash.result().toHex());
    }
    entries.sort();
    return entries;
}

// Wall time in milliseconds of a process run to its end, or -1 when it failed.
qint64 TimeProcess(const QString &program, const QStringList &arguments, QByteArray *output)
{
    // Each run starts with the data of the one before it on disk, so neither pays for the other.
    sync();
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return -1;
    }
    const qint64 elapsed = timer.elapsed();
    *output = process.readAllStandardOutput();
    return elapsed;
}

// The child's part: extract, then report this process's peak resident memory.
int ExtractAndReport(const QString &zipFile)
{
    if (!CZipExtractor().ExtractHere(zipFile))
        return 1;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            printf("%s\n", line.mid(6).trimmed().constData());
    }
    return 0;
}


struct Tool
{
    const char *name;
    QString folder;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Extracts archive with each tool per round, the first tool rotating from round to round.
// A target of 0 means the ratio is shown for reference only.
QString Figure(const char *against, double ratio, double target)
{
    const QString figure = QStringLiteral("ExtractHere/%1 %2").arg(QLatin1String(against)).arg(ratio, 0, 'f', 2);
    return target > 0 ? figure + QStringLiteral(" (target <= %1)").arg(target, 0, 'f', 2) : figure + QStringLiteral(" (no target)");
}

bool Compare(const QString &self, const QString &work, const QString &archive, int rounds, double unzipTarget,
             double bsdtarTarget)
{
    QVector<Tool> tools = { { "ExtractHere", work + QStringLiteral("/ours") },
                            { "unzip", work + QStringLiteral("/unzip") },
                            { "bsdtar", work + QStringLiteral("/bsdtar") } };
    std::vector<double> toUnzip;
    std::vector<double> toBsdtar;
    QByteArray peak;
    for (int round = 0; round < rounds; ++round) {
        qint64 ms[3] = {};
        for (int step = 0; step < 3; ++step) {
            const int t = (round + step) % 3;
            const QString dir = tools[t].folder;
            QDir(dir).removeRecursively();
            if (!QDir().mkpath(dir))
                return false;
            QByteArray output;
            if (t == 0) {
                // ExtractHere unpacks beside the archive, so give it a link of its own in an empty folder.
                if (link(qPrintable(archive), qPrintable(dir + QStringLiteral("/bench.zip"))) != 0)
                    return false;
                ms[t] = TimeProcess(self, { QStringLiteral("--extract"), dir + QStringLiteral("/bench.zip") }, &peak);
            } else if (t == 1) {
                ms[t] = TimeProcess(QStringLiteral("unzip"), { QStringLiteral("-q"), QStringLiteral("-o"), archive,
                                                               QStringLiteral("-d"), dir }, &output);
            } else {
                ms[t] = TimeProcess(QStringLiteral("bsdtar"), { QStringLiteral("-xf"), archive, QStringLiteral("-C"), dir },
                                    &output);
            }
            if (ms[t] < 0)
                return false;
        }
        if (round == 0) {
            const QStringList ours = Tree(tools[0].folder);
            if (ours != Tree(tools[1].folder) || ours != Tree(tools[2].folder)) {
                fprintf(stderr, "the three tools wrote different files\n");
                return false;
            }
            printf("  outputs identical byte for byte (%d files)\n", int(ours.size()));
        }
        toUnzip.push_back(double(ms[0]) / double(std::max<qint64>(ms[1], 1)));
        toBsdtar.push_back(double(ms[0]) / double(std::max<qint64>(ms[2], 1)));
        printf("  round %d (first: %s): ExtractHere %.3f s, unzip %.3f s, bsdtar %.3f s\n", round + 1,
               tools[round % 3].name, ms[0] / 1000.0, ms[1] / 1000.0, ms[2] / 1000.0);
    }
    printf("  median of paired ratios: %s, %s\n", qPrintable(Figure("unzip", Median(toUnzip), unzipTarget)),
           qPrintable(Figure("bsdtar", Median(toBsdtar), bsdtarTarget)));
    printf("  ExtractHere peak resident memory: %s (target < 64 MiB)\n", peak.trimmed().constData());
    for (const Tool &tool : qAsConst(tools))
        QDir(tool.folder).removeRecursively();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Each round shows as it ends, also when the output goes to a log.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--extract"))
        return ExtractAndReport(arguments.at(2));

    // Only a folder of its own is ever removed: the folder given may hold anything.
    QTemporaryDir scratch((arguments.size() > 1 ? arguments.at(1) : QDir::tempPath())
                          + QStringLiteral("/installtool-bench-XXXXXX"));
    if (!scratch.isValid()) {
        fprintf(stderr, "cannot create a scratch folder: %s\n", qPrintable(scratch.errorString()));
        return 1;
    }
    const QString work = scratch.path();
    const QString only = arguments.size() > 2 ? arguments.at(2) : QString();
    struct Case
    {
        const char *key;
        const char *title;
        bool (*build)(const QString &);
        int rounds;
        double unzipTarget;
        double bsdtarTarget;
    };
    const Case cases[] = {
        { "stored", "one 1 GiB stored entry", BuildStored, 5, 0, 1.0 },
        { "deflated", "one 1 GiB deflated entry", BuildDeflated, 5, 0, 1.0 },
        { "folders", "20,000 small files with folder entries", BuildFolders, 7, 1.0, 0 },
        { "many", "50,000 small files", BuildMany, 5, 1.0, 0 },
        { "mixed", "libraries, plugins, documents and icons", BuildMixed, 5, 1.0, 1.0 },
    };
    for (const Case &c : cases) {
        if (!only.isEmpty() && only != QLatin1String(c.key))
            continue;
        const QString archive = work + QStringLiteral("/bench.zip");
        QElapsedTimer buildTime;
        buildTime.start();
        if (!c.build(archive)) {
            fprintf(stderr, "cannot build %s\n", qPrintable(archive));
            return 1;
        }
        printf("%s: archive %.1f MiB, built in %.1f s\n", c.title, double(QFileInfo(archive).size()) / (1024 * 1024),
               double(buildTime.elapsed()) / 1000);
        if (!Compare(app.applicationFilePath(), work, archive, c.rounds, c.unzipTarget, c.bsdtarTarget))
            return 1;
        QFile::remove(archive);
    }
    return 0;
}
