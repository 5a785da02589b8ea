// Serves a 1 GiB file from a loopback server in a process of its own, then downloads it in turns
// with CDownloadManager (in a process of its own), checking its size and SHA-256 as the installer
// checks every package, and with curl, and prints both throughputs, their ratio and the download
// manager's peak resident memory, each beside its target, with the machine's load.
//
//   bench_download [folder]     makes its scratch folder inside folder (default: the system's
//                               temporary folder) and removes only that afterwards
//
// The same program is the server ("serve <folder>") and the client ("fetch <url> <folder> <size> <sha256>").

#include "CTestHttpServer.h"
#include "download/CDownloadManager.h"
#include "download/CSha256.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Has to stay a whole multiple of BlockSize, because WriteTestFile only writes full blocks: 1 GiB
// / 1 MiB = 1024 of them.
constexpr qint64 FileSize = 1024ll * 1024 * 1024;
constexpr int BlockSize = 1024 * 1024;
// Odd, so that Median finds a true middle value: with 7 results it takes index 3, the fourth
// smallest.
constexpr int Rounds = 7;
const char *const FileName = "package.bin";

// Hashes each block as it is written, so the digest is ready without reading the file back. sha256
// is set only once all blocks are written; on an earlier failure it keeps its old value.
bool WriteTestFile(const QString &path, QByteArray &sha256)
{
    CSha256 hash;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // xorshift64: fast, reproducible, incompressible.
    quint64 state = 0x9e3779b97f4a7c15ull;
    QByteArray block(BlockSize, Qt::Uninitialized);
    for (qint64 written = 0; written < FileSize; written += BlockSize) {
        auto *words = reinterpret_cast<quint64 *>(block.data());
        // Fills the block with 131072 words of 8 bytes. The state carries on from one block to the
        // next, so the blocks differ; it must start non-zero, since xorshift would stay at zero
        // for good.
        for (int i = 0; i < BlockSize / 8; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            words[i] = state;
        }
        if (file.write(block) != BlockSize)
            return false;
        hash.AddData(block.constData(), BlockSize);
    }
    sha256 = hash.Result();
    // Pushes out what QFile still buffers, so that a late write error, such as a full disk, is
    // returned here and not lost when the file closes.
    return file.flush();
}

// The load averages of the machine (1, 5 and 15 minutes), which the figures depend on.
QByteArray LoadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("unknown");
}

// Reads the high-water mark of the calling process, so it has to run inside the process that did
// the download. Returns -1 when the figure cannot be found.
qint64 PeakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // For "VmHWM:   5120 kB", mid(6) drops the label, trimmed() the padding, and the first
        // field gives 5120.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The printed port doubles as the ready signal: Compare waits for this line before it builds the
// URL. The process then serves until it is terminated.
int Serve(const QString &folder)
{
    CTestHttpServer server;
    server.ServeFolder(folder);
    if (!server.Start())
        return 1;
    std::printf("%u\n", server.Port());
    // Into a pipe stdout is block-buffered, and exec() does not return while serving; without the
    // flush the parent would wait for the port in vain.
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// Child side of RunOurs. On success it prints one line of three fields, milliseconds, bytes and
// peak KiB, which RunOurs reads by position; a failed download prints nothing and exits with 1.
int Fetch(const QString &url, const QString &folder, qint64 size, const QByteArray &sha256Hex)
{
    CDownloadManager manager;
    manager.m_folder = folder + QLatin1Char('/');
    manager.m_url = url;
    manager.m_expectedSize = size;
    manager.m_expectedSha256 = QByteArray::fromHex(sha256Hex);
    QElapsedTimer timer;
    QObject::connect(&manager, &CDownloadManager::finished, QCoreApplication::instance(), &QCoreApplication::quit);
    timer.start();
    // Queued so that execute() starts inside the event loop. If finished came before exec() was
    // running, the quit would have no effect and the process would hang.
    QTimer::singleShot(0, &manager, SLOT(execute()));
    QCoreApplication::exec();
    const qint64 ms = timer.elapsed();
    if (!manager.m_success)
        return 1;
    // After the download m_url is read as the path of the received file, no longer as the address
    // set above.
    std::printf("%lld %lld %lld\n", ms, QFileInfo(manager.m_url).size(), PeakResidentKiB());
    return 0;
}

struct Result
{
    bool ok = false;
    double seconds = 0;
    qint64 bytes = 0;
    // Stays -1 for curl, whose memory is not measured.
    qint64 peakKiB = -1;
};

// Returns the fields the program printed, or an empty list if it could not start, crashed or
// exited with an error. There is no time limit. Error output goes straight through to the console,
// so it cannot mix with the fields.
QList<QByteArray> RunAndRead(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput().trimmed().split(' ');
}

Result RunOurs(const QString &url, const QString &folder, const QByteArray &sha256)
{
    const QList<QByteArray> out = RunAndRead(QCoreApplication::applicationFilePath(),
                                             {QStringLiteral("fetch"), url, folder, QString::number(FileSize),
                                              QString::fromLatin1(sha256.toHex())});
    Result result;
    // The field count is the success test. value() yields an empty array for a missing field, so
    // the conversions below give 0 after a failure and never index out of range.
    result.ok = out.size() == 3;
    result.seconds = out.value(0).toDouble() / 1000.0;
    result.bytes = out.value(1).toLongLong();
    result.peakKiB = out.value(2).toLongLong();
    return result;
}

Result RunCurl(const QString &url, const QString &folder)
{
    // --fail turns an HTTP error status into a failing exit code, where curl would otherwise save
    // the error page and report success. The -w format prints seconds and bytes, the two fields
    // read below.
    const QList<QByteArray> out = RunAndRead(QStringLiteral("curl"),
        {QStringLiteral("-sS"), QStringLiteral("--fail"), QStringLiteral("-o"), folder + QStringLiteral("/curl.bin"),
         QStringLiteral("-w"), QStringLiteral("%{time_total} %{size_download}"), url});
    Result result;
    result.ok = out.size() == 2;
    result.seconds = out.value(0).toDouble();
    result.bytes = out.value(1).toLongLong();
    return result;
}

double MiBps(const Result &r)
{
    return r.bytes / (1024.0 * 1024.0) / r.seconds;
}

// Sorts its own copy, so the caller's list keeps its round order. The list must not be empty.
double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Returns 0 when both targets are met, 2 when the run completed but missed one, and 1 when
// something failed.
int Compare(const QString &scratch)
{
    if (!QDir().mkpath(scratch + QStringLiteral("/served")) || !QDir().mkpath(scratch + QStringLiteral("/received"))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(scratch));
        return 1;
    }
    const QString served = scratch + QStringLiteral("/served");
    const QString received = scratch + QStringLiteral("/received");
    std::printf("writing %lld MiB test file ...\n", FileSize / (1024 * 1024));
    QByteArray sha256;
    if (!WriteTestFile(served + QLatin1Char('/') + QLatin1String(FileName), sha256)) {
        std::fprintf(stderr, "cannot write the test file\n");
        return 1;
    }

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("serve"), served});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/%2").arg(server.readLine().trimmed().toInt()).arg(QLatin1String(FileName));

    std::printf("load average before: %s\n", LoadAverage().constData());
    QList<double> ours, curl;
    qint64 peakKiB = 0;
    bool ok = true;
    for (int round = 0; round < Rounds && ok; ++round) {
        // Alternate who goes first so that neither always meets a warmer cache.
        for (int turn = 0; turn < 2 && ok; ++turn) {
            // Round 0 runs ours and then curl, round 1 curl and then ours, and so on.
            const bool oursNow = (round + turn) % 2 == 0;
            const Result r = oursNow ? RunOurs(url, received, sha256) : RunCurl(url, received);
            ok = r.ok && r.bytes == FileSize;
            if (!ok)
                break;
            (oursNow ? ours : curl).append(MiBps(r));
            if (oursNow)
                peakKiB = std::max(peakKiB, r.peakKiB);
            std::printf("round %d  %-16s %8.1f MiB/s  %6.2f s%s\n", round + 1, oursNow ? "CDownloadManager" : "curl",
                        MiBps(r), r.seconds,
                        oursNow ? qPrintable(QStringLiteral("  peak RSS %1 MiB").arg(r.peakKiB / 1024.0, 0, 'f', 1)) : "");
            std::fflush(stdout);
            // Each download starts with an empty folder, so neither tool overwrites an existing
            // file and only one received copy takes up disk space at a time.
            QDir(received).removeRecursively();
            QDir().mkpath(received);
        }
    }
    // Reached after a failed download too, so the server is stopped before the folder it serves is
    // removed.
    server.terminate();
    server.waitForFinished();
    QDir(scratch).removeRecursively();
    if (!ok) {
        std::fprintf(stderr, "a download failed or was incomplete\n");
        return 1;
    }

    // Each round runs both back to back; the ratio within a round is the least disturbed by other
    // load on the machine, which drifts over the run.
    QList<double> ratios;
    // Both lists hold exactly one entry per round here, since a failed run has already returned;
    // index i is therefore the same round in both.
    for (int i = 0; i < Rounds; ++i)
        ratios.append(ours.at(i) / curl.at(i));
    const double ratio = Median(ratios);
    const double peakMiB = peakKiB / 1024.0;
    // The two best figures may come from different rounds, so their ratio is only shown; the exit
    // code depends on the median.
    const double bestOurs = *std::max_element(ours.begin(), ours.end());
    const double bestCurl = *std::max_element(curl.begin(), curl.end());
    std::printf("\n%d rounds, 1 GiB over loopback, ours checked  median      best\n", Rounds);
    std::printf("  CDownloadManager  MiB/s %10.1f %9.1f\n", Median(ours), bestOurs);
    std::printf("  curl              MiB/s %10.1f %9.1f\n", Median(curl), bestCurl);
    std::printf("  ratio                   %10.2f %9.2f  (median of the rounds' ratios; target >= 1.00)\n", ratio,
                bestOurs / bestCurl);
    std::printf("  peak RSS         %8.1f MiB (target < 64)\n", peakMiB);
    std::printf("load average after: %s\n", LoadAverage().constData());
    return ratio >= 1.0 && peakMiB < 64 ? 0 : 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The child modes are handled before the scratch folder is made, so only the comparing process
    // creates one. value() gives an empty string for a missing argument, so a call without
    // arguments falls through to the comparison.
    if (args.value(1) == QLatin1String("serve"))
        return Serve(args.value(2));
    if (args.value(1) == QLatin1String("fetch"))
        return Fetch(args.value(2), args.value(3), args.value(4).toLongLong(), args.value(5).toLatin1());
    // Only a folder of its own is ever removed: the folder given may hold anything.
    QTemporaryDir scratch((args.size() > 1 ? args.at(1) : QDir::tempPath()) + QStringLiteral("/installtool-bench-XXXXXX"));
    if (!scratch.isValid()) {
        std::fprintf(stderr, "cannot create a scratch folder: %s\n", qPrintable(scratch.errorString()));
        return 1;
    }
    return Compare(scratch.path());
}
