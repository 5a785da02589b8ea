#include "ServerManifest.h"
#include "StartupSequence.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Empty when the build names no key; then the server's files are taken as they come.
    g_manifestKey = QByteArray::fromBase64(INSTALLTOOL_MANIFEST_KEY);
    PrepareApplication();
    QApplication app(argc, argv);
    StyleApplication();
    return RunInstaller();
}
