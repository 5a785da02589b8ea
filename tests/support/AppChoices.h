#pragma once

#include <QStringList>

// Marks the applications given as "Key=display name" chosen in the setup state, under that name:
// the tables of runs write their choices this way. An unknown key fails the test.
void ApplyAppChoices(const QStringList &apps);
