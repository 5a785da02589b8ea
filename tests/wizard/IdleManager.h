#pragma once

#include "install/CSetupManager.h"
#include "tables/TextTables.h"

// Starts nothing: the wizard stays busy on its progress page until the test emits done().
class IdleManager : public CSetupManager
{
public:
    IdleManager() { m_installDir = QStringLiteral("/opt/Halvexa"); }
    void Install() override { emit message(GetText(TextDownloading) + QStringLiteral(" Common")); }
    static const int TextDownloading = 739;
};
