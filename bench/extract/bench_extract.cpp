// Builds two archives in a scratch folder: 20,000 small files in nested folders, and one of about
// 1 GiB (thousands of small files and one large binary entry). Each is extracted by CZipExtractor,
// unzip and bsdtar, each in a process of its own, in rounds that rotate which tool goes first.
// Prints the median of the per-round ratios against each tool, the extractor's peak memory, and
// checks that all three wrote the same files byte for byte.
//
//   bench_extract [folder] [small|big]   both archives by default; makes its scratch folder inside
//                                        folder (default: the system's temporary folder) and
//                                        removes only that afterwards

#include "CZipExtractor.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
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

constexpr int SmallFileCount = 6000;
constexpr qint64 LargeEntrySize = 1280ll * 1024 * 1024;
constexpr int ManySmallCount = 20000;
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

bool AddEntry(QuaZip &zip, const QString &name, qint64 size, Filler &filler)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, Z_BEST_SPEED))
        return false;
    QByteArray block(BlockSize, Qt::Uninitialized);
    for (qint64 written = 0, index = 0; written < size; written += block.size(), ++index) {
        const int count = int(std::min<qint64>(BlockSize, size - written));
        // Two blocks in three are incompressible, like the binaries of a real package.
        if (size > BlockSize && index % 3 != 2) {
            block.resize(count);
            filler.Random(block.data(), count);
        } else {
            block = filler.Text(count);
        }
        if (file.write(block) != block.size())
            return false;
    }
    file.close();
    return file.getZipError() == UNZ_OK;
}

bool BuildBigArchive(const QString &path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    Filler filler(0x5eed);
    for (int k = 0; k < SmallFileCount; ++k) {
        const QString name = QStringLiteral("Files/group%1/file%2.txt").arg(k / 100, 2, 10, QLatin1Char('0')).arg(k);
        if (!AddEntry(zip, name, 512 + qint64(filler.Next() % (24 * 1024)), filler))
            return false;
    }
    if (!AddEntry(zip, QStringLiteral("Big/payload.bin"), LargeEntrySize, filler))
        return false;
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

// Many small files three folders deep, as fixture profiles and manuals come: where the time goes
// per entry rather than per byte.
bool BuildSmallFilesArchive(const QString &path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    Filler filler(0xf11e5);
    for (int k = 0; k < ManySmallCount; ++k) {
        const QString name = QStringLiteral("Profiles/maker%1/series%2/fixture%3.xml")
                                 .arg(k / 1000, 2, 10, QLatin1Char('0'))
                                 .arg(k / 50 % 20, 2, 10, QLatin1Char('0'))
                                 .arg(k);
        if (!AddEntry(zip, name, 64 + qint64(filler.Next() % 4096), filler))
            return false;
    }
    zip.close();
    return zip.getZipError() == UNZ_OK;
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
bool Compare(const QString &self, const QString &work, const QString &archive, int rounds)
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
    printf("  median of paired ratios: ExtractHere/unzip %.2f (target <= 1.00), ExtractHere/bsdtar %.2f (target <= 1.20)\n",
           Median(toUnzip), Median(toBsdtar));
    printf("  ExtractHere peak resident memory: %s (target < 64 MiB)\n", peak.trimmed().constData());
    for (const Tool &tool : qAsConst(tools))
        QDir(tool.folder).removeRecursively();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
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
    };
    const Case cases[] = {
        { "small", "20,000 small files in nested folders", BuildSmallFilesArchive, 9 },
        { "big", "6,000 small files and one 1.25 GiB entry", BuildBigArchive, 3 },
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
        if (!Compare(app.applicationFilePath(), work, archive, c.rounds))
            return 1;
        QFile::remove(archive);
    }
    return 0;
}
