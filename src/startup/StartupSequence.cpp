#include "StartupSequence.h"

#include "BrandTable.h"
#include "SetupResources.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QStyleFactory>

void PrepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
}

void StyleApplication()
{
    InitSetupResources();
    // A null style (lookup failed) is ignored by Qt and leaves the platform default.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QApplication::font().family(), 12));
}

int RunInstaller()
{
    if (!SelectBrand()) {
        QMessageBox::information(nullptr, QStringLiteral("ERROR"), QStringLiteral("OEM"), QMessageBox::Ok);
        return 0;
    }
    return 0;
}
