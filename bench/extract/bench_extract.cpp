// Builds an archive of about 1 GiB (thousands of small files and one large binary entry) in a
// scratch folder, then extracts it alternately with CZipExtractor and with unzip, each in a
// process of its own, and prints the times, their ratio and the extractor's peak memory.
//
//   bench_extract [scratch folder]     default /tmp/installtool-bench-extract; removed afterwards

#include "CZipExtractor.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int SmallFileCount = 6000;
constexpr qint64 LargeEntrySize = 1280ll * 1024 * 1024;
constexpr int BlockSize = 64 * 1024;
constexpr int Rounds = 3;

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

bool BuildArchive(const QString &path)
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

// Relative path and size of every file below root: enough to see that both tools wrote the same tree.
QStringList Tree(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName() != QLatin1String("bench.zip"))
            entries << QStringLiteral("%1 %2").arg(QDir(root).relativeFilePath(it.filePath())).arg(it.fileInfo().size());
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--extract"))
        return ExtractAndReport(arguments.at(2));

    const QString work = arguments.size() > 1 ? arguments.at(1) : QStringLiteral("/tmp/installtool-bench-extract");
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work)) {
        fprintf(stderr, "cannot create %s\n", qPrintable(work));
        return 1;
    }
    const QString archive = work + QStringLiteral("/bench.zip");
    QElapsedTimer buildTime;
    buildTime.start();
    if (!BuildArchive(archive)) {
        fprintf(stderr, "cannot build %s\n", qPrintable(archive));
        return 1;
    }
    printf("archive: %.0f MiB, %d small files + one %.0f MiB entry, built in %.1f s\n",
           double(QFileInfo(archive).size()) / (1024 * 1024), SmallFileCount,
           double(LargeEntrySize) / (1024 * 1024), double(buildTime.elapsed()) / 1000);

    const QString oursDir = work + QStringLiteral("/ours");
    const QString unzipDir = work + QStringLiteral("/unzip");
    qint64 bestOurs = -1;
    qint64 bestUnzip = -1;
    QByteArray peak;
    for (int round = 1; round <= Rounds; ++round) {
        QDir(oursDir).removeRecursively();
        QDir(unzipDir).removeRecursively();
        // ExtractHere unpacks beside the archive, so give it a link of its own in an empty folder.
        if (!QDir().mkpath(oursDir) || link(qPrintable(archive), qPrintable(oursDir + QStringLiteral("/bench.zip"))) != 0) {
            fprintf(stderr, "cannot prepare %s\n", qPrintable(oursDir));
            return 1;
        }
        QByteArray output;
        const qint64 unzipMs = TimeProcess(QStringLiteral("unzip"), { QStringLiteral("-q"), QStringLiteral("-o"), archive,
                                                                      QStringLiteral("-d"), unzipDir }, &output);
        const qint64 oursMs = TimeProcess(app.applicationFilePath(),
                                          { QStringLiteral("--extract"), oursDir + QStringLiteral("/bench.zip") }, &peak);
        if (unzipMs < 0 || oursMs < 0)
            return 1;
        if (round == 1 && Tree(oursDir) != Tree(unzipDir)) {
            fprintf(stderr, "ExtractHere and unzip wrote different trees\n");
            return 1;
        }
        printf("round %d: unzip %.2f s, ExtractHere %.2f s\n", round, double(unzipMs) / 1000, double(oursMs) / 1000);
        bestUnzip = bestUnzip < 0 ? unzipMs : std::min(bestUnzip, unzipMs);
        bestOurs = bestOurs < 0 ? oursMs : std::min(bestOurs, oursMs);
    }
    printf("best: unzip %.2f s, ExtractHere %.2f s, ratio %.2f (target <= 1.20)\n", double(bestUnzip) / 1000,
           double(bestOurs) / 1000, double(bestOurs) / double(std::max<qint64>(bestUnzip, 1)));
    printf("ExtractHere peak resident memory: %s (target < 64 MiB)\n", peak.trimmed().constData());
    QDir(work).removeRecursively();
    return 0;
}
