// Runs the installer's start-up sequence like main does, answering every message box it opens and
// printing what the box said and which brand was chosen, so that tests can run copies of it under
// brand and non-brand file names. With --language it prints the start language column instead.

#include "BrandTable.h"
#include "StartupSequence.h"
#include "TextTables.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

int main(int argc, char *argv[])
{
    QTextStream out(stdout);
    if (argc > 1 && QByteArray(argv[1]) == "--language") {
        QCoreApplication app(argc, argv);
        InitLanguage();
        out << "language " << GetLanguage() << '\n';
        return 0;
    }

    PrepareApplication();
    QApplication app(argc, argv);
    StyleApplication();

    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&out] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            out << "box " << box->windowTitle() << '|' << box->text() << '\n';
            out.flush();
            box->accept();
        }
    });
    watcher.start(20);

    const int code = RunInstaller();
    out << "brand " << g_brandSetupName << '\n';
    return code;
}
