#include "unattended/CUnattendedRun.h"

#include "catalogue/CSetupConfig.h"
#include "install/CSetupManager.h"
#include "install/InstallFolderCheck.h"
#include "install/SetupChoices.h"
#include "session/BundleOptions.h"
#include "session/RunLock.h"
#include "tables/BrandTable.h"
#include "tables/TextRows.h"
#include "tables/TextTables.h"
#include "unattended/RunPlan.h"
#include "unattended/RunSummary.h"

#ifdef Q_OS_UNIX

#include <unistd.h>
#endif

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <memory>

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int)
{
    g_stopSignal = 1;
}

// Until the run ends, an interrupt or a termination stops it the way the wizard's Previous does:
// what is already in place stays whole, and the run reports that it was stopped.
class StopSignals
{
public:
    StopSignals()
    {
        g_stopSignal = 0;
        m_interrupt = std::signal(SIGINT, OnStopSignal);
        m_terminate = std::signal(SIGTERM, OnStopSignal);
    }
    ~StopSignals()
    {
        std::signal(SIGINT, m_interrupt);
        std::signal(SIGTERM, m_terminate);
    }

private:
    void (*m_interrupt)(int);
    void (*m_terminate)(int);
};

bool IsTerminal(FILE *stream)
{
#ifdef Q_OS_UNIX
    return ::isatty(::fileno(stream)) == 1;
#else
    Q_UNUSED(stream);
    return false;
#endif
}

} // namespace

CUnattendedRun::CUnattendedRun(const CommandLine &line)
    : m_line(line)
    // Percentages are for a person who watches; a deployment tool's log takes the steps alone.
    , m_progress(stderr, IsTerminal(stdout))
{
}

int CUnattendedRun::Exec()
{
    if (m_line.kind == CommandLine::Help) {
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        CProgressLines::Print(stdout, CommandLine::HelpText(program));
        return Installed;
    }
    if (!m_line.error.isEmpty()) {
        CProgressLines::Print(stderr, QStringLiteral("%1\nSee --help.").arg(m_line.error));
        return Refused;
    }
    InitLanguage();
    if (m_line.language >= 0)
        SetLanguage(m_line.language);
    if (!SelectBrand())
        return Refuse(QStringLiteral("OEM"));
    if (m_line.kind == CommandLine::MakeBundle)
        return Refuse(QStringLiteral("An offline bundle is made with --make-bundle FOLDER given on its own."));
    if (!m_line.bundle.isEmpty())
        UseBundleFolder(m_line.bundle);
#ifdef Q_OS_UNIX
    // There is no one to answer a password prompt: a run that changes the system is root's.
    if (!m_line.dryRun && ::geteuid() != 0)
        return Refuse(QStringLiteral("An installation or removal without a window changes the system and must be "
                                     "started as root (for example through sudo); it asks for no password."));
#endif
    // Taken before the catalogue, whose temporary folder a running installation is using.
    const std::unique_ptr<QLockFile> lock = TakeRunLock();
    if (!lock)
        return Refuse(GetText(TextAnotherRun));
    return RunWithCatalogue();
}

int CUnattendedRun::RunWithCatalogue()
{
    CSetupConfig config;
    config.LoadCatalogue();
    config.Wait();
    const std::unique_ptr<CSetupManager> manager(config.m_manager);
    config.m_manager = nullptr;
    if (!config.m_connected) {
        manager->RemoveTempDir();
        // The cause names a refused signed listing too, as the wizard's box does.
        const QString cause = config.Cause();
        return Refuse(QLatin1String(NoConnectionText) + (cause.isEmpty() ? QString() : QLatin1Char('\n') + cause));
    }
    QString refusal = ChoiceRefusal();
    if (refusal.isEmpty()) {
        ApplyChoices();
        if (!m_line.folder.isEmpty())
            manager->SetInstallDir(m_line.folder);
        if (m_line.kind != CommandLine::Remove) {
            // The folder is checked as the wizard checks it, before anything starts.
            const int problem = InstallFolderProblem(manager->InstallParentDir() + QLatin1Char('/'),
                                                     manager->InstallDirName(), manager->m_previousDir);
            if (problem != 0)
                refusal = GetText(problem);
        }
    }
    if (!refusal.isEmpty() || m_line.dryRun) {
        if (refusal.isEmpty())
            CProgressLines::Print(stdout, RunPlan(m_line.kind, *manager).join(QLatin1Char('\n')));
        manager->RemoveTempDir();
        return refusal.isEmpty() ? Installed : Refuse(refusal, manager.get());
    }
    return RunManager(*manager);
}

int CUnattendedRun::RunManager(CSetupManager &manager)
{
    manager.m_runAsRoot = true;
    m_manager = &manager;
    connect(&manager, SIGNAL(message(const QString &)), this, SLOT(OnMessage(const QString &)));
    connect(&manager.m_downloader, SIGNAL(progressed(qint64, qint64)), &m_progress, SLOT(Progress(qint64, qint64)));
    const StopSignals stopSignals;
    QTimer stopPoll;
    connect(&stopPoll, SIGNAL(timeout()), this, SLOT(OnStopPoll()));
    stopPoll.start(100);
    QEventLoop loop;
    // Queued, so that a run that ends before the loop starts ends it as soon as it does.
    connect(&manager, SIGNAL(done()), &loop, SLOT(quit()), Qt::QueuedConnection);

    if (m_line.kind == CommandLine::Remove)
        manager.Uninstall();
    else
        manager.Install();
    loop.exec();
    m_manager = nullptr;
    // As the wizard does when it closes: a removal leaves its folder to the caller.
    manager.RemoveTempDir();

    int code = Failed;
    switch (manager.m_result) {
    case CSetupManager::RunResult::Refused: code = Refused; break;
    case CSetupManager::RunResult::Succeeded: code = manager.m_missingFiles.isEmpty() ? Installed : InstalledWithMissing; break;
    default: break;
    }
    const QString report = m_pendingReport.isEmpty() ? GetText(TextFailed) : m_pendingReport;
    CProgressLines::Print(code == Refused ? stderr : stdout, report);
    WriteSummary(code, report, &manager);
    return code;
}

void CUnattendedRun::OnMessage(const QString &text)
{
    // Steps come while the run is under way; the final report comes after its end. A removal is
    // never under way in that sense, so a message that another follows was a step after all.
    if (m_manager && m_manager->IsRunning()) {
        m_progress.Step(text);
        return;
    }
    if (!m_pendingReport.isEmpty())
        m_progress.Step(m_pendingReport);
    m_pendingReport = text;
}

void CUnattendedRun::OnStopPoll()
{
    if (g_stopSignal && m_manager) {
        g_stopSignal = 0;
        m_manager->Stop();
    }
}

QString CUnattendedRun::ChoiceRefusal() const
{
    if (m_line.kind != CommandLine::Custom)
        return QString();
    for (int id = 0; id < ProductCount; ++id) {
        if (m_line.applications[id] && g_products[id].name.isEmpty())
            return QStringLiteral("%1 is not offered by this installer's brand.").arg(CommandLine::ApplicationKey(id));
    }
    const OptionChoices &options = m_line.options;
    const bool asked[] = { options.manuals, options.profiles, options.drivers, options.midi };
    const bool offered[] = { g_offerManuals, g_offerProfiles, g_offerDrivers, g_offerMidi };
    for (int i = 0; i < CommandLine::OptionNames().size(); ++i) {
        if (asked[i] && !offered[i])
            return QStringLiteral("The option %1 is not offered by this installer's brand.").arg(CommandLine::OptionNames().at(i));
    }
    return QString();
}

void CUnattendedRun::ApplyChoices() const
{
    switch (m_line.kind) {
    case CommandLine::Standard:
        ChooseStandardInstallation();
        break;
    case CommandLine::Custom:
        ChooseCustomInstallation(m_line.applications, m_line.options);
        break;
    default:
        ChooseAllApplications();
        break;
    }
}

int CUnattendedRun::Refuse(const QString &reason, const CSetupManager *manager)
{
    CProgressLines::Print(stderr, reason);
    WriteSummary(Refused, reason, manager);
    return Refused;
}

void CUnattendedRun::WriteSummary(int exitCode, const QString &report, const CSetupManager *manager)
{
    if (m_line.summary.isEmpty())
        return;
    if (!RunSummary::Write(m_line.summary, RunSummary::Build(m_line.kind, exitCode, report, manager)))
        CProgressLines::Print(stderr, QStringLiteral("The summary could not be written to %1.").arg(m_line.summary));
}
