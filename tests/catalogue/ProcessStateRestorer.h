#pragma once

#include "catalogue/state/ServerManifest.h"
#include "catalogue/state/SetupState.h"
#include "startup/tables/BrandTable.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtGlobal>

#include <cstdint>

// Puts back what a catalogue load changes in the process: the working folder, the system temporary
// folder (where the installer's temporary folder lives), the brand, the setup state, and the key and
// manifest the installer trusts.
class ProcessStateRestorer
{
public:
    ProcessStateRestorer()
        : m_cwd(QDir::currentPath())
        , m_tmpDir(qgetenv("TMPDIR"))
        , m_brandIndex(g_brandIndex)
        , m_brandSetupName(g_brandSetupName)
    {
    }
    ~ProcessStateRestorer()
    {
        QDir::setCurrent(m_cwd);
        if (m_tmpDir.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_tmpDir);
        g_brandIndex = m_brandIndex;
        g_brandSetupName = m_brandSetupName;
        g_manifestKey.clear();
        g_manifest.Clear();
        g_acceptedManifest = AcceptedManifest();
        ResetSetupState();
    }

private:
    QString m_cwd;
    QByteArray m_tmpDir;
    uint8_t m_brandIndex;
    QString m_brandSetupName;
};
