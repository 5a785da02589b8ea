// Serves the sample tree on the loopback interface, then alternately starts the installer (the
// start-up probe under the "halvexa" brand name, checking the signed manifest as the shipped
// installer does, and closing the wizard as soon as it shows) and curl fetching the same five files
// (manifest, signature and the three catalogue files) one after another; rounds alternate which goes
// first. Prints the median times from process start to the wizard and to curl's end, and the median of
// the per-round ratios against its target.
//
//   bench_startup [rounds]     default 15

#include "BenchStats.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

constexpr double Target = 2.0;

// Milliseconds from start to the "wizard" line; -1 when it never came.
double TimeToWizard(const QString &program, const QStringList &args, const QString &folder)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), folder);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    double elapsed = -1;
    QByteArray output;
    while (elapsed < 0 && process.waitForReadyRead(30000)) {
        output += process.readAllStandardOutput();
        if (output.contains("wizard "))
            elapsed = timer.nsecsElapsed() / 1e6;
    }
    if (!process.waitForFinished(30000))
        process.kill();
    return elapsed;
}

double TimeToEnd(const QString &program, const QStringList &args)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 15;
    QTemporaryDir scratch;
    if (!scratch.isValid() || rounds < 1) {
        std::fprintf(stderr, "bench_startup: no scratch folder or no rounds\n");
        return 1;
    }

    const QString portFile = scratch.filePath(QStringLiteral("server.port"));
    QProcess server;
    server.start(QStringLiteral("python3"), {QStringLiteral(SERVE_PY), QStringLiteral("--root"), QStringLiteral(SAMPLE_ROOT),
                                             QStringLiteral("--port-file"), portFile, QStringLiteral("--log"),
                                             scratch.filePath(QStringLiteral("server.log"))});
    QFile port(portFile);
    for (int tries = 0; tries < 300 && !port.exists(); ++tries)
        QThread::msleep(20);
    if (!port.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_startup: the sample server did not start\n");
        return 1;
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1/Setup_install/").arg(QString::fromLatin1(port.readAll().trimmed()));

    const QString installer = scratch.filePath(QStringLiteral("setup_win_halvexa"));
    if (!QFile::copy(QStringLiteral(STARTUP_PROBE), installer)) {
        std::fprintf(stderr, "bench_startup: cannot copy the probe\n");
        return 1;
    }
    const QStringList probeArgs{QStringLiteral("--server"), base, QStringLiteral("--drive"), QStringLiteral("close"),
                                QStringLiteral("--signed")};
    QStringList curlArgs{QStringLiteral("-sf")};
    for (const char *file : {"Manifest.txt", "Manifest.sig", "OEM/halvexa/halvexa.ini", "Versions.ini",
                             "OEM/halvexa/halvexa_logo.png"})
        curlArgs << QStringLiteral("-o") << QStringLiteral("/dev/null") << base + QLatin1String(file);

    std::vector<double> wizard, curl, ratios;
    for (int round = 0; round < rounds; ++round) {
        double ours = 0, reference = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if (OursFirst(round) == (turn == 0))
                ours = TimeToWizard(installer, probeArgs, scratch.path());
            else
                reference = TimeToEnd(QStringLiteral("curl"), curlArgs);
        }
        wizard.push_back(ours);
        curl.push_back(reference);
        ratios.push_back(ours / reference);
        if (ours < 0 || reference < 0) {
            std::fprintf(stderr, "bench_startup: round %d failed\n", round + 1);
            server.terminate();
            server.waitForFinished();
            return 1;
        }
    }
    server.terminate();
    server.waitForFinished();
    const double ratio = Median(ratios);
    std::printf("rounds %d\nstart to wizard (installer)   %8.1f ms median\n"
                "catalogue files (curl)        %8.1f ms median\n"
                "median of paired ratios %.2f (target at most %.1f)\n",
                rounds, Median(wizard), Median(curl), ratio, Target);
    return ratio <= Target ? 0 : 2;
}
