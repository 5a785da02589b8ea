#pragma once

#include "unattended/CommandLine.h"
#include "unattended/CProgressLines.h"

#include <QObject>
#include <QString>

class CSetupManager;

// An installation or removal without a window, as a deployment tool starts it: the same start-up
// and the same manager workflow as the wizard, with the choices taken from the command line.
class CUnattendedRun : public QObject
{
    Q_OBJECT

public:
    // The exit status of the process.
    enum ExitCode { Installed = 0, Failed = 1, InstalledWithMissing = 2, Refused = 3 };

    explicit CUnattendedRun(const CommandLine &line);

    // Runs what the command line asks for, to the end; returns the exit status.
    int Exec();

private slots:
    void OnMessage(const QString &text);
    void OnStopPoll();

private:
    int RunWithCatalogue();
    int RunManager(CSetupManager &manager);
    // Why the present choices cannot be run as asked, or empty.
    QString ChoiceRefusal() const;
    void ApplyChoices() const;
    // Says why nothing was done, writes the summary and returns Refused.
    int Refuse(const QString &reason, const CSetupManager *manager = nullptr);
    void WriteSummary(int exitCode, const QString &report, const CSetupManager *manager);

    CommandLine m_line;
    CProgressLines m_progress;
    CSetupManager *m_manager = nullptr;
    // The latest message that came while no run was under way: the final report, unless another follows.
    QString m_pendingReport;
};
