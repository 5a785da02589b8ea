// Writes the brand configuration file of one slot from the installer's own brand table, so that
// distributed files and tests can never drift from what the installer accepts.

#include "tables/BrandTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        err << "usage: brandcfg <brand name | slot 0-25> [output folder]\n"
               "writes <brand name>.cfg into the folder (default: the current folder)\n";
        return 2;
    }

    bool isNumber = false;
    int slot = args.at(1).toInt(&isNumber);
    if (!isNumber)
        slot = BrandSlot(args.at(1));
    if (slot < 0 || slot >= BrandCount) {
        err << "unknown brand: " << args.at(1) << '\n';
        return 2;
    }

    const QString folder = args.size() == 3 ? args.at(2) : QDir::currentPath();
    QSaveFile file(QDir(folder).filePath(g_brandNames[slot] + QStringLiteral(".cfg")));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(BrandCfgFileContent(slot) + '\n') < 0
        || !file.commit()) {
        err << "cannot write " << file.fileName() << ": " << file.errorString() << '\n';
        return 1;
    }
    QTextStream(stdout) << file.fileName() << '\n';
    return 0;
}
