// An update in which one application's package changed, through the Linux manager with the server's
// signed manifest checked, against a full reinstall of the same tree that fetches and places every
// package (a build without a key). Run by run.sh inside the throw-away system, as a user with sudo
// rights: each round times the update (after installing the release before) and the full reinstall,
// the two in alternating order; the median of the per-round speed-ups counts.
#include "BenchStats.h"
#include "DialogAnswerer.h"
#include "platform/unix/linux/CLinuxSetupManager.h"
#include "state/CManifestLoader.h"
#include "state/ServerManifest.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"
#include "tables/TextTables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double BytesTarget = 1.1;
constexpr double SpeedTarget = 5.0;

QString Env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// Everything chosen from the server at url, with its manifest loaded and checked when withKey; the
// manifest stays in manifest.
bool Choose(const QString &url, bool withKey, CManifest *manifest)
{
    ResetSetupState();
    ApplyBrand(BrandSlot(QStringLiteral("halvexa")));
    g_serverUrl = url;
    for (int id = 0; id < KeyedProductCount; ++id)
        g_products[id].selectedName = ProductKey(ProductId(id));
    g_installApps = g_installManuals = g_installProfiles = g_installDrivers = true;
    g_manifestKey = QByteArray::fromBase64(INSTALLTOOL_MANIFEST_KEY);
    QTemporaryDir folder;
    CManifestLoader loader;
    QSignalSpy loaded(&loader, SIGNAL(loaded(bool)));
    loader.Load(folder.path() + QLatin1Char('/'));
    if (!folder.isValid() || (loaded.isEmpty() && !loaded.wait(30000)) || !loaded.first().first().toBool())
        return false;
    if (manifest)
        *manifest = g_manifest;
    if (!withKey) {
        g_manifestKey.clear();
        g_manifest.Clear();
    }
    return true;
}

// Milliseconds for one installation from url, or -1; the package URLs it fetched go to fetched.
qint64 Install(const QString &url, bool withKey, QStringList *fetched, CManifest *manifest = nullptr)
{
    if (!Choose(url, withKey, manifest))
        return -1;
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
    const QString report = messages.isEmpty() ? QString() : messages.last().first().toString();
    if (report != QStringLiteral("Successfull ( /usr/local/bin/Halvexa ).")) {
        std::fprintf(stderr, "the installation from %s failed: %s\n", qPrintable(url), qPrintable(report));
        return -1;
    }
    *fetched = manager.m_packages;
    return elapsed;
}

qint64 Bytes(const QStringList &urls, const QString &base, const CManifest &manifest)
{
    qint64 bytes = 0;
    for (const QString &url : urls) {
        const CManifest::Entry *entry = manifest.Find(url.mid(base.size()));
        bytes += entry ? entry->size : 0;
    }
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    if (Env("SANDBOX") != QLatin1String("1")) {
        std::fprintf(stderr, "bench_update installs for real: start it through run.sh\n");
        return 1;
    }
    InitLanguage();
    SetLanguage(0);
    const QString older = Env("BENCH_OLDER");
    const QString current = Env("BENCH_SERVER");

    // A first full installation warms the caches and gives every package of the sample tree; what
    // changed between the two releases is what their manifests list differently.
    QStringList all;
    CManifest before;
    CManifest after;
    if (Install(older, true, &all, &before) < 0 || Install(current, false, &all, &after) < 0)
        return 1;
    QStringList changed;
    for (const QString &url : qAsConst(all)) {
        const CManifest::Entry *was = before.Find(url.mid(older.size()));
        const CManifest::Entry *is = after.Find(url.mid(current.size()));
        if (!was || !is || was->sha256 != is->sha256)
            changed << url;
    }
    const qint64 changedBytes = Bytes(changed, current, after);
    std::printf("%d packages, %d changed (%lld bytes); round, update ms, bytes, full reinstall ms, bytes, speed-up\n",
                int(all.size()), int(changed.size()), changedBytes);
    std::vector<double> speedUps;
    double worstBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        QStringList fetched;
        QStringList full;
        qint64 update = 0;
        qint64 reinstall = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if (OursFirst(round) != (turn == 0))
                reinstall = Install(current, false, &full);
            else if (Install(older, true, &fetched) >= 0)
                update = Install(current, true, &fetched);
        }
        if (update <= 0 || reinstall <= 0)
            return 1;
        const qint64 bytes = Bytes(fetched, current, after);
        worstBytes = std::max(worstBytes, double(bytes) / double(std::max<qint64>(1, changedBytes)));
        speedUps.push_back(double(reinstall) / double(update));
        std::printf("%d, %lld, %lld, %lld, %lld, %.2f\n", round + 1, update, bytes, reinstall,
                    Bytes(full, current, after), speedUps.back());
    }
    const double median = Median(speedUps);
    std::printf("bytes fetched at most %.2f times what changed (target at most %.1f)\n", worstBytes, BytesTarget);
    std::printf("median speed-up %.2f (target at least %.1f)\n", median, SpeedTarget);
    return worstBytes <= BytesTarget && median >= SpeedTarget ? 0 : 2;
}
