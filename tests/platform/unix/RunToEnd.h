#pragma once

#include "DialogAnswerer.h"
#include "install/CSetupManager.h"
#include "platform/unix/CUnixSetupManager.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>

#include <signal.h>

// Runs one installation or removal to its end, answering each password dialog with the next of the
// given texts; the messages that the run showed.
inline QStringList RunToEnd(CSetupManager &manager, bool install, const QStringList &answers)
{
    QSignalSpy done(&manager, SIGNAL(done()));
    QSignalSpy messages(&manager, SIGNAL(message(QString)));
    DialogAnswerer answerer(answers);
    if (install)
        manager.Install();
    else
        manager.Uninstall();
    if (done.isEmpty() && !done.wait(240000))
        return { QStringLiteral("<no end within four minutes>") };
    QStringList texts;
    for (const QList<QVariant> &arguments : qAsConst(messages))
        texts << arguments.first().toString();
    return texts;
}

// Arranges for the installer to die as a power cut would: after that many renames of the switch
// when kill is a number, or at the message of that text otherwise.
inline void ArrangeKill(CUnixSetupManager &manager, const QString &kill)
{
    bool renames = false;
    const int after = kill.toInt(&renames);
    if (renames)
        manager.m_killAfterRenames = after;
    QObject::connect(&manager, &CSetupManager::message, &manager, [kill](const QString &text) {
        if (text == kill)
            ::raise(SIGKILL);
    });
}

// Starts this test program's killedRunChild case in a process of its own, with INSTALLTEST_KILL
// saying where its run dies; its output goes to this program's.
inline void StartKilledRunChild(QProcess &child, const QString &kill)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("INSTALLTEST_KILL"), kill);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("killedRunChild") });
}
