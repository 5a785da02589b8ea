#pragma once

#include <QNetworkProxyFactory>

// The system's proxy settings, with the upper-case variables (HTTP_PROXY, HTTPS_PROXY, ALL_PROXY,
// NO_PROXY) standing for the lower-case ones where those are not set: Qt reads only the lower-case
// names, and many systems set only the upper-case ones.
class CEnvironmentProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override;
};
