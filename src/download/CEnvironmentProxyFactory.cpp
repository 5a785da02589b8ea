#include "download/CEnvironmentProxyFactory.h"

#include <QByteArray>

QList<QNetworkProxy> CEnvironmentProxyFactory::queryProxy(const QNetworkProxyQuery &query)
{
    // Read at every query, as Qt reads the lower-case ones, so that a change takes effect at once.
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy"}) {
        const QByteArray upper = QByteArray(name).toUpper();
        if (qEnvironmentVariableIsEmpty(name) && !qEnvironmentVariableIsEmpty(upper.constData()))
            qputenv(name, qgetenv(upper.constData()));
    }
    return systemProxyForQuery(query);
}
