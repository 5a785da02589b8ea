// A whole installation of the sample suite through the Linux manager (password, clean-up, downloads,
// placement, finishing scripts) against a plain script that downloads the same packages with curl
// and unpacks the zip packages with unzip. Run by run.sh inside the throw-away system, as a user
// with sudo rights: rounds alternate which goes first; the median of the per-round ratios counts.
#include "BrandTable.h"
#include "CLinuxSetupManager.h"
#include "DialogAnswerer.h"
#include "SetupState.h"
#include "TextTables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double Target = 2.0;

QString Env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

void ChooseEverything()
{
    ResetSetupState();
    ApplyBrand(BrandSlot(QStringLiteral("halvexa")));
    g_serverUrl = Env("BENCH_SERVER");
    for (int id = 0; id < KeyedProductCount; ++id)
        g_products[id].selectedName = ProductKey(ProductId(id));
    g_installApps = g_installManuals = g_installProfiles = g_installDrivers = true;
}

// Milliseconds for one installation; the package URLs it downloaded go to packages.
qint64 Install(QStringList *packages, QString *report)
{
    ChooseEverything();
    CLinuxSetupManager manager;
    QSignalSpy done(&manager, SIGNAL(done()));
    QSignalSpy messages(&manager, SIGNAL(message(QString)));
    DialogAnswerer answerer({ Env("BENCH_PASSWORD") });
    QElapsedTimer timer;
    timer.start();
    manager.Install();
    if (done.isEmpty() && !done.wait(120000))
        return -1;
    const qint64 elapsed = timer.elapsed();
    *packages = manager.m_packages;
    *report = messages.isEmpty() ? QString() : messages.last().first().toString();
    return elapsed;
}

// Milliseconds for the reference: the same downloads with curl, each zip unpacked with unzip.
qint64 Reference(const QStringList &packages)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return -1;
    QString script = QStringLiteral("set -e\ncd \"$1\"\nmkdir unpacked\n");
    for (const QString &url : packages) {
        const QString name = url.section(QLatin1Char('/'), -1);
        script += QStringLiteral("curl -sSf -o '%1' '%2'\n").arg(name, url);
        if (name.endsWith(QLatin1String(".zip")))
            script += QStringLiteral("unzip -o -qq '%1' -d unpacked\n").arg(name);
    }
    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    shell.start(QStringLiteral("sh"), { QStringLiteral("-c"), script, QStringLiteral("sh"), dir.path() });
    if (!shell.waitForFinished(120000) || shell.exitCode() != 0) {
        std::fprintf(stderr, "reference script failed: %s\n", shell.readAllStandardError().constData());
        return -1;
    }
    return timer.elapsed();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    if (Env("SANDBOX") != QLatin1String("1")) {
        std::fprintf(stderr, "bench_linuxinstall installs for real: start it through run.sh\n");
        return 1;
    }
    InitLanguage();
    SetLanguage(0);

    QStringList packages;
    QString report;
    // A first installation warms the caches and gives the package list of the reference.
    if (Install(&packages, &report) < 0 || !report.startsWith(QLatin1String("Successfull ("))) {
        std::fprintf(stderr, "the installation failed: %s\n", qPrintable(report));
        return 1;
    }
    std::printf("%d packages; round, installation ms, curl+unzip ms, ratio\n", int(packages.size()));
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        qint64 installation = 0;
        qint64 reference = 0;
        QStringList ignored;
        for (int turn = 0; turn < 2; ++turn) {
            if ((round + turn) % 2 == 0)
                installation = Install(&ignored, &report);
            else
                reference = Reference(packages);
        }
        if (installation <= 0 || reference <= 0 || !report.startsWith(QLatin1String("Successfull ("))) {
            std::fprintf(stderr, "round %d failed: %s\n", round + 1, qPrintable(report));
            return 1;
        }
        ratios.push_back(double(installation) / double(reference));
        std::printf("%d, %lld, %lld, %.2f\n", round + 1, installation, reference, ratios.back());
    }
    const double median = Median(ratios);
    std::printf("median ratio %.2f (target at most %.1f)\n", median, Target);
    return median <= Target ? 0 : 2;
}
