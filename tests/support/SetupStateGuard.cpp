/*
 * Copies the globals when built and writes the copies back when destroyed. TMPDIR is left to the
 * member m_tmpDir.
 */
#include "SetupStateGuard.h"

#include "state/ServerManifest.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"

#include <QDir>

#include <algorithm>

SetupStateGuard::SetupStateGuard()
    : m_cwd(QDir::currentPath())
    , m_tmpDir("TMPDIR")
    , m_brandIndex(g_brandIndex)
    , m_brandSetupName(g_brandSetupName)
    , m_language(GetLanguage())
{
    std::copy(std::begin(g_textTable), std::end(g_textTable), std::begin(m_textTable));
}

SetupStateGuard::~SetupStateGuard()
{
    QDir::setCurrent(m_cwd);
    g_brandIndex = m_brandIndex;
    g_brandSetupName = m_brandSetupName;
    std::copy(std::begin(m_textTable), std::end(m_textTable), std::begin(g_textTable));
    SetLanguage(m_language);
    // These are emptied rather than restored, so whatever was set before the guard was built is
    // lost too.
    g_manifestKey.clear();
    g_manifest.Clear();
    g_acceptedManifest = AcceptedManifest();
    ResetSetupState();
}
