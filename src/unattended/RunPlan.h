#pragma once

#include "unattended/CommandLine.h"

#include <QStringList>

class CSetupManager;

// What a run with the present choices would do, for --dry-run: the applications with the versions
// installed and offered, the packages and the bytes to download, what is removed or replaced.
// Reads only: nothing is downloaded, made or changed.
QStringList RunPlan(CommandLine::Kind kind, const CSetupManager &manager);
