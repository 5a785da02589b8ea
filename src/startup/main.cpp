#include "StartupSequence.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    PrepareApplication();
    QApplication app(argc, argv);
    StyleApplication();
    return RunInstaller();
}
