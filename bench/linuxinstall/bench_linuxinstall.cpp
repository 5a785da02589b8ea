// A whole standard installation of the sample suite, from process start through the signed
// catalogue, the wizard, the password, the downloads and root's placement to the report, against a
// plain script doing the same fetches with curl and unpacking the zip packages with unzip as root
// through sudo, as the installer does. Run by run.sh inside the throw-away system, as a user with
// sudo rights: rounds alternate which goes first; the median of the per-round ratios counts.
#include "BenchStats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr double Target = 2.0;
constexpr int Timeout = 300000;

QString Env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// Milliseconds from the installer's start to its exit after a successful run; -1 otherwise.
qint64 Install()
{
    QProcess installer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("INSTALLTOOL_PROBE_PASSWORD"), Env("BENCH_PASSWORD"));
    installer.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    installer.start(Env("BENCH_INSTALLER"), { QStringLiteral("--server"), Env("BENCH_SERVER"), QStringLiteral("--signed"),
                                              QStringLiteral("--drive"), QStringLiteral("standard") });
    if (!installer.waitForFinished(Timeout) || installer.exitCode() != 0)
        return -1;
    const qint64 elapsed = timer.elapsed();
    const QByteArray output = installer.readAllStandardOutput();
    if (!output.contains("\nstatus Successfull (")) {
        std::fprintf(stderr, "the installation did not succeed:\n%s\n", output.constData());
        return -1;
    }
    return elapsed;
}

// The paths fetched since the server log had `from` bytes.
QStringList FetchedSince(qint64 from)
{
    QFile log(Env("BENCH_SERVER_LOG"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from))
        return {};
    QStringList paths;
    static const QRegularExpression get(QStringLiteral("\"GET /Setup_install/(\\S+) HTTP"));
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QRegularExpressionMatch match = get.match(QString::fromUtf8(line));
        if (match.hasMatch())
            paths << match.captured(1);
    }
    return paths;
}

qint64 LogSize()
{
    return QFile(Env("BENCH_SERVER_LOG")).size();
}

// Milliseconds for the reference: the same fetches with curl, then root unpacks each zip into a
// folder of its own, as the installer's placement does.
qint64 Reference(const QStringList &paths)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return -1;
    QString script = QStringLiteral("set -e\ncd \"$1\"\n");
    QString unpack = QStringLiteral("set -e; rm -rf /opt/bench-reference; mkdir -m 755 /opt/bench-reference; ");
    for (int i = 0; i < paths.size(); ++i) {
        script += QStringLiteral("curl -sSf -o f%1 '%2%3'\n").arg(i).arg(Env("BENCH_SERVER"), paths.at(i));
        if (paths.at(i).endsWith(QLatin1String(".zip")))
            unpack += QStringLiteral("unzip -o -qq \"$0/f%1\" -d /opt/bench-reference; ").arg(i);
    }
    script += QStringLiteral("printf '%s\\n' \"$2\" | sudo -S -k -p '' sh -c '%1' \"$1\"\n").arg(unpack);
    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    shell.start(QStringLiteral("sh"), { QStringLiteral("-c"), script, QStringLiteral("sh"), dir.path(), Env("BENCH_PASSWORD") });
    if (!shell.waitForFinished(Timeout) || shell.exitCode() != 0) {
        std::fprintf(stderr, "reference script failed: %s\n", shell.readAllStandardError().constData());
        return -1;
    }
    return timer.elapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (Env("SANDBOX") != QLatin1String("1")) {
        std::fprintf(stderr, "bench_linuxinstall installs for real: start it through run.sh\n");
        return 1;
    }

    // A first installation warms the caches and gives the fetches of the reference.
    const qint64 before = LogSize();
    if (Install() < 0)
        return 1;
    const QStringList paths = FetchedSince(before);
    std::printf("%d files fetched; round, installation ms, curl+sudo unzip ms, ratio\n", int(paths.size()));
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        qint64 installation = 0;
        qint64 reference = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if (OursFirst(round) == (turn == 0))
                installation = Install();
            else
                reference = Reference(paths);
        }
        if (installation <= 0 || reference <= 0) {
            std::fprintf(stderr, "round %d failed\n", round + 1);
            return 1;
        }
        ratios.push_back(double(installation) / double(reference));
        std::printf("%d, %lld, %lld, %.2f\n", round + 1, installation, reference, ratios.back());
    }
    const double median = Median(ratios);
    std::printf("median ratio %.2f (target at most %.1f)\n", median, Target);
    return median <= Target ? 0 : 2;
}
