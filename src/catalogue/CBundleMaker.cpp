#include "catalogue/CBundleMaker.h"

#include "catalogue/CatalogueLog.h"
#include "state/ServerManifest.h"
#include "state/SetupState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// The folder each platform's own packages lie in on the server.
QString ThisPlatformFolder()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Win/");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("Mac/");
#else
    return QStringLiteral("Lin/");
#endif
}

// Whether a path of the manifest belongs in a bundle for this platform: everything outside the
// platforms' own folders, and this platform's folder.
bool IsForThisPlatform(const QString &path)
{
    for (const QString &folder : {QStringLiteral("Win/"), QStringLiteral("Lin/"), QStringLiteral("Mac/")}) {
        if (path.startsWith(folder))
            return folder == ThisPlatformFolder();
    }
    return true;
}

bool IsNewOrEmptyFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QDir().mkpath(path);
    return info.isDir() && !info.isSymLink()
        && QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

} // namespace

CBundleMaker::CBundleMaker()
{
    connect(&m_downloader, SIGNAL(finished()), this, SLOT(OnDownloadFinished()));
}

void CBundleMaker::Make(const QString &folder, const QString &manifestPath, const QString &signaturePath)
{
    m_folder = QDir(folder).absolutePath();
    m_missing.clear();
    m_paths.clear();
    m_index = 0;
    // Only a checked manifest says what a bundle holds; files of an earlier bundle would take the
    // plain names and leave the new ones numbered beside them.
    m_refused = g_manifestKey.isEmpty() || g_manifest.IsEmpty() || !IsNewOrEmptyFolder(m_folder)
        || !QFile::copy(manifestPath, m_folder + QLatin1Char('/') + ManifestFileName())
        || !QFile::copy(signaturePath, m_folder + QLatin1Char('/') + SignatureFileName());
    if (m_refused) {
        qCWarning(lcCatalogue, "no offline bundle can be made in %s", qPrintable(m_folder));
        QTimer::singleShot(0, this, SIGNAL(finished()));
        return;
    }
    for (const QString &path : g_manifest.Paths()) {
        if (IsForThisPlatform(path))
            m_paths << path;
    }
    m_paths.sort();
    FetchNext();
}

void CBundleMaker::FetchNext()
{
    if (m_index == m_paths.size()) {
        End();
        return;
    }
    const QString path = m_paths.at(m_index);
    const QString target = m_folder + QLatin1Char('/') + path;
    if (!QDir().mkpath(QFileInfo(target).path())) {
        m_missing << path;
        ++m_index;
        FetchNext();
        return;
    }
    m_downloader.m_folder = QFileInfo(target).path() + QLatin1Char('/');
    const QString url = g_serverUrl + path;
    ExpectListedFile(m_downloader, url);
    m_downloader.m_url = url;
    QTimer::singleShot(0, &m_downloader, SLOT(execute()));
}

void CBundleMaker::OnDownloadFinished()
{
    const QString path = m_paths.at(m_index);
    const QString target = m_folder + QLatin1Char('/') + path;
    // The name the server gives it, or the bundle would not mirror the server.
    const bool arrived = m_downloader.m_success && m_downloader.m_url == target;
    if (!arrived && m_downloader.m_success)
        QFile::remove(m_downloader.m_url);
    if (!arrived && !m_retried) {
        m_retried = true;
        FetchNext();
        return;
    }
    if (!arrived)
        m_missing << path;
    m_retried = false;
    ++m_index;
    FetchNext();
}

void CBundleMaker::End()
{
    if (!m_missing.isEmpty())
        qCWarning(lcCatalogue, "the offline bundle in %s lacks %s", qPrintable(m_folder), qPrintable(m_missing.join(QStringLiteral(", "))));
    emit finished();
}
