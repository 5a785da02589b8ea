/*
 * Builds the text of a dry run as a flat list of lines, headline first and the dry-run notice
 * last. RunPlan() picks the wording for a removal or an installation and strings together what the
 * helpers return, so the order of the report is settled there alone. Choices and versions are read
 * from the shared setup state, which must be filled before the call; folders and package addresses
 * come from the manager.
 */
#include "unattended/RunPlan.h"

#include "install/CSetupManager.h"
#include "install/PackageOwner.h"
#include "state/ServerManifest.h"
#include "state/SetupState.h"

#include <QDir>
#include <QUrl>

namespace {

QString OrDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QStringList ApplicationLines()
{
    QStringList lines { QStringLiteral("Applications (installed / offered):") };
    for (int id = 0; id < ProductCount; ++id) {
        const ProductInfo &product = g_products[id];
        // The brand does not offer it.
        if (product.name.isEmpty())
            continue;
        const bool chosen = PackageOwner::OfProduct(ProductId(id)).IsChosen();
        // The negative width pads the key on the right to eight columns, so "Rigkit" gets two
        // spaces; a longer key is not cut and pushes its row to the right. The second arg() call
        // fills the numbers still open, %2 to %4.
        lines << QStringLiteral("  %1  %2 / %3%4")
                     .arg(CommandLine::ApplicationKey(id), -8)
                     .arg(OrDash(product.installedVersion), OrDash(product.latestVersion),
                          chosen ? QStringLiteral("  chosen") : QString());
    }
    return lines;
}

QStringList PackageLines(const QStringList &urls)
{
    if (urls.isEmpty())
        return { QStringLiteral("Packages to download: none") };
    QStringList lines;
    qint64 total = 0;
    bool allKnown = true;
    for (const QString &url : urls) {
        const QString path = ServerPath(url);
        const CManifest::Entry *entry = g_manifest.Find(path);
        // One package without an entry makes the whole total unknown: with 100 bytes known and a
        // second size missing, the heading says "size unknown" rather than a misleading 100.
        allKnown = allKnown && entry;
        total += entry ? entry->size : 0;
        lines << QStringLiteral("  %1  %2").arg(path.isEmpty() ? url : path,
                                                entry ? QStringLiteral("%1 bytes").arg(entry->size) : QStringLiteral("size unknown"));
    }
    // Without the server's signed listing the sizes are not known before the download.
    const QString bytes = allKnown ? QStringLiteral("%1 bytes").arg(total) : QStringLiteral("size unknown");
    // The heading needs the total, so it is put in front after the loop.
    lines.prepend(QStringLiteral("Packages to download (%1, %2):").arg(urls.size()).arg(bytes));
    return lines;
}

QStringList InstallationChanges(const CSetupManager &manager)
{
    QStringList replaced;
    for (int id = 0; id < ProductCount; ++id) {
        const ProductInfo &product = g_products[id];
        // Versions are not compared here: a chosen application counts as replaced even when the
        // installed and the offered version are equal.
        if (PackageOwner::OfProduct(ProductId(id)).IsChosen() && !product.installedVersion.isEmpty())
            replaced << CommandLine::ApplicationKey(id) + QLatin1Char(' ') + product.installedVersion;
    }
    QStringList lines;
    const QString previous = QDir::cleanPath(manager.m_previousDir);
    // Both paths are cleaned, so "/opt/A/" against "/opt/A" is no move. Without an earlier
    // installation there is nothing to move.
    if (!manager.m_previousDir.isEmpty() && previous != QDir::cleanPath(manager.m_installDir))
        lines << QStringLiteral("Moved: the earlier installation in %1").arg(previous);
    lines << (replaced.isEmpty() ? QStringLiteral("Replaced: nothing")
                                 : QStringLiteral("Replaced: %1").arg(replaced.join(QStringLiteral(", "))));
    return lines;
}

} // namespace

QStringList RunPlan(CommandLine::Kind kind, const CSetupManager &manager)
{
    QStringList lines;
    if (kind == CommandLine::Remove) {
        // The removal takes the recorded folder, as Uninstall() does.
        const QString folder = manager.m_previousDir.isEmpty() ? manager.m_installDir : manager.m_previousDir;
        // The empty list makes PackageLines() report "none".
        lines << QStringLiteral("Removal of the installation in %1").arg(folder) << ApplicationLines()
              << PackageLines({})
              << QStringLiteral("Removed: %1 with every application, and what the installation placed in the system")
                     .arg(folder);
    } else {
        lines << QStringLiteral("%1 installation into %2")
                     .arg(kind == CommandLine::Custom ? QStringLiteral("Custom") : QStringLiteral("Standard"),
                          manager.m_installDir)
              << ApplicationLines();
        const QStringList options = CommandLine::ChosenOptions();
        lines << QStringLiteral("Options: %1").arg(options.isEmpty() ? QStringLiteral("none") : options.join(QStringLiteral(", ")))
              << PackageLines(manager.PlannedPackageUrls()) << InstallationChanges(manager);
    }
    lines << QStringLiteral("Dry run: nothing was changed.");
    return lines;
}
