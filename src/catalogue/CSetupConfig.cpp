#include "catalogue/CSetupConfig.h"

#include "catalogue/CatalogueLog.h"
#include "install/CSetupManager.h"
#include "platform/PlatformManager.h"
#include "state/ServerManifest.h"
#include "tables/TextTables.h"

#include <QColor>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

namespace {

// The lines of a UTF-8 text file; false when it cannot be opened.
bool ReadLines(const QString &path, QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString line;
    while (in.readLineInto(&line))
        lines.append(line);
    return true;
}

// Only exactly 1 switches an option on; anything else, numbers or not, switches it off.
bool ReadFlag(const QString &value)
{
    return value.toInt() == 1;
}

void ReadColour(const QString &value, QColor &colour)
{
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != 3)
        return;
    // A part that is not a number counts as 0; one out of range is held to the range.
    const auto component = [&parts](int i) { return qBound(0, parts.at(i).toInt(), 255); };
    colour = QColor(component(0), component(1), component(2), 255);
}

void ApplyBrandValue(const QString &key, const QString &value)
{
    const ProductId product = ProductFromKey(key);
    if (key == QLatin1String("Logo")) {
        g_logoFile = value;
    } else if (product != ProductCount) {
        g_products[product].name = value;
        g_productNames.append(value);
    } else if (key == QLatin1String("Manuals")) {
        g_offerManuals = ReadFlag(value);
    } else if (key == QLatin1String("Profiles")) {
        g_offerProfiles = ReadFlag(value);
    } else if (key == QLatin1String("Drivers")) {
        g_offerDrivers = ReadFlag(value);
    } else if (key == QLatin1String("Midi")) {
        g_offerMidi = ReadFlag(value);
    } else if (key == QLatin1String("CopyRight")) {
        g_showMakerNotice = ReadFlag(value);
    } else if (key == QLatin1String("BaseColor")) {
        ReadColour(value, g_baseColor);
    } else if (key == QLatin1String("TextColor")) {
        ReadColour(value, g_textColor);
    } else if (key == QLatin1String("ButtonColor")) {
        ReadColour(value, g_buttonColor);
    } else if (key == QLatin1String("BarColor")) {
        ReadColour(value, g_barColor);
    }
}

} // namespace

CSetupConfig::CSetupConfig()
    : m_manager(CreatePlatformManager().release())
{
    connect(&m_downloader, SIGNAL(finished()), this, SLOT(OnDownloadFinished()));
    connect(&m_downloader, SIGNAL(canceled()), this, SLOT(OnDownloadCanceled()));
    m_deadline.setSingleShot(true);
    connect(&m_deadline, SIGNAL(timeout()), this, SLOT(OnTimeLimit()));
    connect(&m_manifestLoader, SIGNAL(loaded(bool)), this, SLOT(OnManifestLoaded(bool)));
}

void CSetupConfig::LoadCatalogue()
{
    m_manager->CreateTempDir();
    m_manager->LoadInstallDir();
    if (!m_manager->m_previousDir.isEmpty()) {
        m_manager->m_installDir = m_manager->m_previousDir;
        ReadVersionFile(m_manager->m_previousDir + tr("/Versions.ini"), &ProductInfo::installedVersion);
    }
    m_step = 0;
    const QString &folder = m_manager->m_tempDir;
    m_downloader.m_folder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    m_downloader.m_sizeLimit = m_sizeLimit;
    m_deadline.start(m_timeLimit);
    if (g_manifestKey.isEmpty())
        LoadStep(QString());
    else
        m_manifestLoader.Load(m_downloader.m_folder);
}

void CSetupConfig::Wait() const
{
    // The loop wakes at least every 100 ms, so that readiness is checked even when no other event comes.
    QTimer tick;
    tick.start(100);
    while (!m_ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void CSetupConfig::OnManifestLoaded(bool verified)
{
    // A server whose manifest cannot be trusted counts as no server at all.
    if (verified)
        LoadStep(QString());
    else
        End(false, m_manifestLoader.m_failure);
}

void CSetupConfig::OnDownloadFinished()
{
    if (m_ready)
        return;
    if (m_downloader.m_success && QFileInfo::exists(m_downloader.m_url))
        LoadStep(m_downloader.m_url);
    else
        End(false, m_downloader.m_failure);
}

void CSetupConfig::OnDownloadCanceled()
{
    End(false);
}

void CSetupConfig::OnTimeLimit()
{
    // Cancels the download under way or the one about to start; the cancel ends the sequence.
    if (m_ready)
        return;
    m_failure.kind = DownloadFailure::TimedOut;
    m_manifestLoader.Cancel();
    m_downloader.downloadCanceled();
}

void CSetupConfig::End(bool connected, const DownloadFailure &failure)
{
    // The time limit has named its cause before it cancelled what was under way.
    if (failure.kind != DownloadFailure::None)
        m_failure = failure;
    m_deadline.stop();
    m_connected = connected;
    m_ready = true;
}

void CSetupConfig::LoadStep(const QString &path)
{
    ++m_step;
    const QString brandFolderUrl = g_serverUrl + tr("OEM/") + g_brandFolder + QLatin1Char('/');
    switch (m_step) {
    case 1:
        Obtain(g_brandFolder + tr(".ini"), brandFolderUrl + g_brandFolder + tr(".ini"));
        break;
    case 2:
        ReadBrandFile(path);
        Obtain(tr("Versions.ini"), g_serverUrl + tr("Versions.ini"));
        break;
    case 3:
        ReadVersionFile(path, &ProductInfo::latestVersion);
        Obtain(g_logoFile, brandFolderUrl + g_logoFile);
        break;
    default:
        g_logoPath = path;
        End(true);
        break;
    }
}

void CSetupConfig::Obtain(const QString &file, const QString &url)
{
    // A copy in the working folder replaces the download. The logo's name comes from the server,
    // so only a plain file name may name a local file, and "." or ".." name folders, not files.
    if (!file.isEmpty() && QFileInfo(file).fileName() == file && QFileInfo(file).isFile()) {
        if (QFileInfo(file).size() > m_sizeLimit) {
            End(false);
            return;
        }
        // The folder the installer runs from may be anyone's Downloads folder: with a key built
        // in, only a copy of exactly what the server signed stands in for its download.
        if (MatchesListing(file, url)) {
            LoadStep(file);
            return;
        }
        qCInfo(lcCatalogue, "%s in the working folder is not the file the server's manifest lists; it is downloaded instead",
              qPrintable(file));
    }
    ExpectListedFile(m_downloader, url);
    m_downloader.m_url = url;
    QTimer::singleShot(0, &m_downloader, SLOT(execute()));
}

QString CSetupConfig::Cause() const
{
    const int refusal = m_manifestLoader.m_refusalRow;
    return refusal != 0 ? GetText(refusal) : m_failure.Cause();
}

void CSetupConfig::ReadBrandFile(const QString &path)
{
    QStringList lines;
    if (!ReadLines(path, lines))
        return;
    bool sawDefault = false;
    for (const QString &line : qAsConst(lines)) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals > 0) {
            ApplyBrandValue(line.left(equals), line.mid(equals + 1));
        } else if (line.startsWith(QLatin1String("D:"))) {
            // Even a default line naming no known application counts as one.
            sawDefault = true;
            const ProductId product = ProductFromKey(line.mid(2));
            if (product != ProductCount)
                g_products[product].isDefault = true;
        }
    }
    if (sawDefault)
        return;
    for (int i = 0; i < KeyedProductCount; ++i)
        g_products[i].isDefault = true;
}

void CSetupConfig::ReadVersionFile(const QString &path, QString ProductInfo::*target)
{
    QStringList lines;
    if (!ReadLines(path, lines))
        return;
    for (QString line : qAsConst(lines)) {
        line.remove(QLatin1Char(' '));
        const int equals = line.indexOf(QLatin1Char('='));
        const ProductId product = equals > 0 ? ProductFromKey(line.left(equals)) : ProductCount;
        if (product != ProductCount)
            g_products[product].*target = line.mid(equals + 1);
    }
}
