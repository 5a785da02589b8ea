/*
 * Turns the end of a run into a JSON object and stores it in a file. Build() first maps the exit
 * status to a result word, and that word decides whether applications and options are listed. It
 * reads the choices from the shared setup state, so it has to run before they are changed for
 * anything else. Write() is a separate step and knows nothing of the content.
 */
#include "unattended/RunSummary.h"

#include "install/CSetupManager.h"
#include "state/SetupState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// In the terms of the exit status, which the summary repeats.
QString ResultWord(CommandLine::Kind kind, int exitCode)
{
    // Build() tests for the prefix "installed", which the words for 0 and 2 share; rewording
    // either would drop the lists from the summary. Any status not named here, such as 1, counts
    // as failed.
    switch (exitCode) {
    case 0: return kind == CommandLine::Remove ? QStringLiteral("removed") : QStringLiteral("installed");
    case 2: return QStringLiteral("installed-with-missing");
    case 3: return QStringLiteral("refused");
    default: return QStringLiteral("failed");
    }
}

QString KindWord(CommandLine::Kind kind)
{
    switch (kind) {
    case CommandLine::Standard: return QStringLiteral("standard");
    case CommandLine::Custom: return QStringLiteral("custom");
    case CommandLine::Remove: return QStringLiteral("remove");
    // The other kinds leave "run" in the summary as an empty string.
    default: return QString();
    }
}

// What the setup state still holds chosen after a run that went well is what was put in place:
// a part that lacked a package has been withdrawn from it.
void AddInstalled(QJsonObject &summary)
{
    QJsonArray applications;
    for (int id = 0; id < ProductCount; ++id) {
        const ProductInfo &product = g_products[id];
        // With g_installApps off no application is listed, whatever is chosen.
        if (!g_installApps || !IsChosen(ProductId(id)))
            continue;
        applications.append(QJsonObject { { QStringLiteral("key"), CommandLine::ApplicationKey(id) },
                                          { QStringLiteral("name"), product.name },
                                          { QStringLiteral("version"), product.latestVersion } });
    }
    // Inserted even when empty, so "nothing installed" differs from a failed run, which has no
    // such key.
    summary.insert(QStringLiteral("installed"), applications);
    summary.insert(QStringLiteral("options"), QJsonArray::fromStringList(CommandLine::ChosenOptions()));
}

QJsonArray Missing(const CSetupManager &manager)
{
    QJsonArray missing;
    // The order of the manager's list is kept, and "detail" appears only where there is one.
    for (const QString &file : manager.m_missingFiles) {
        // The steps of the platform's scripts name what they could not do without a reason of their own.
        const CSetupManager::MissingReason reason =
            manager.m_missingReasons.value(file, { QStringLiteral("step"), QString() });
        QJsonObject entry { { QStringLiteral("file"), file }, { QStringLiteral("reason"), reason.code } };
        if (!reason.detail.isEmpty())
            entry.insert(QStringLiteral("detail"), reason.detail);
        missing.append(entry);
    }
    return missing;
}

} // namespace

QJsonObject RunSummary::Build(CommandLine::Kind kind, int exitCode, const QString &report, const CSetupManager *manager)
{
    const QString result = ResultWord(kind, exitCode);
    // QJsonObject sorts its keys, so the order written here does not reach the file.
    QJsonObject summary { { QStringLiteral("result"), result },
                          { QStringLiteral("exitCode"), exitCode },
                          { QStringLiteral("run"), KindWord(kind) },
                          { QStringLiteral("brand"), g_brandFolder },
                          { QStringLiteral("report"), report } };
    if (manager)
        summary.insert(QStringLiteral("folder"), manager->m_installDir);
    if (result.startsWith(QLatin1String("installed")))
        AddInstalled(summary);
    // Unlike "folder", this key is there without a manager too, as an empty array.
    summary.insert(QStringLiteral("missing"), manager ? Missing(*manager) : QJsonArray());
    return summary;
}

bool RunSummary::Write(const QString &path, const QJsonObject &summary)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QJsonDocument(summary).toJson();
    // QSaveFile replaces the target only in commit(). After a short write commit() is skipped, and
    // an earlier summary at this path stays as it was.
    return file.write(bytes) == bytes.size() && file.commit();
}
