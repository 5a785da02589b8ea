#pragma once

#include "unattended/CommandLine.h"

#include <QJsonObject>
#include <QString>

class CSetupManager;

// The machine-readable account of a run without a window, for the file --summary names: how it
// ended, what was installed with which version, and what is missing and why.
namespace RunSummary {

// manager is null when the run was refused before there was one.
QJsonObject Build(CommandLine::Kind kind, int exitCode, const QString &report, const CSetupManager *manager);
// Writes the summary whole or not at all; false when it could not.
bool Write(const QString &path, const QJsonObject &summary);

} // namespace RunSummary
