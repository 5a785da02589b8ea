/*
 * Saves a variable when constructed and restores it when destroyed; only the name's pointer is
 * kept, so the string must outlive the object.
 */
#include "EnvironmentRestorer.h"

#include <QtGlobal>

EnvironmentRestorer::EnvironmentRestorer(const char *name)
    : m_name(name), m_value(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
{
}

EnvironmentRestorer::~EnvironmentRestorer()
{
    if (m_wasSet)
        qputenv(m_name, m_value);
    else
        qunsetenv(m_name);
}
