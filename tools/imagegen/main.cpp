// imagegen <output-folder>: draws the installer's PNG images into the folder.
#include "images.h"

#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Runs at build time on machines without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: imagegen <output-folder>\n");
        return 2;
    }

    QString error;
    if (!imagegen::writeAll(args.at(1), &error)) {
        std::fprintf(stderr, "imagegen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
