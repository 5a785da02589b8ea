/*
 * Turns "Key=display name" entries into selected names in the global g_products, which keeps them
 * after the call.
 */
#include "AppChoices.h"

#include "state/SetupState.h"

#include <QMap>
#include <QtTest>

void ApplyAppChoices(const QStringList &apps)
{
    static const QMap<QString, ProductId> ids = { { "Cuebox", Cuebox }, { "Stagel", Stagel }, { "Stagel2", Stagel2 },
                                                  { "Gridmo", Gridmo }, { "SkyVo", SkyVo },   { "Vizo", Vizo },
                                                  { "Rigkit", Rigkit } };
    for (const QString &app : apps) {
        const QString key = app.section(QLatin1Char('='), 0, 0);
        // On an unknown key QVERIFY2 returns from this function only; the entries before it stay
        // applied and the caller runs on.
        QVERIFY2(ids.contains(key), qPrintable(key));
        // Everything after the first '=' is the name, so "Vizo=A=B" gives "A=B".
        g_products[ids.value(key)].selectedName = app.section(QLatin1Char('='), 1);
    }
}
