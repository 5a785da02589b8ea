#pragma once

#include <QByteArray>

// Puts an environment variable back as it was, set or not: an empty variable is not an unset one
// to the programs a test starts.
class EnvironmentRestorer
{
public:
    explicit EnvironmentRestorer(const char *name);
    ~EnvironmentRestorer();

private:
    const char *m_name;
    QByteArray m_value;
    bool m_wasSet;
};
