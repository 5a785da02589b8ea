#include "session/BundleOptions.h"
#include "startup/StartupSequence.h"
#include "state/ServerManifest.h"
#include "unattended/CommandLine.h"
#include "unattended/CUnattendedRun.h"

#include <QApplication>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>
#endif

namespace {

int RunMain(int argc, char *argv[])
{
    // Empty when the build names no key; then the server's files are taken as they come.
    g_manifestKey = QByteArray::fromBase64(INSTALLTOOL_MANIFEST_KEY);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (CommandLine::IsUnattended(arguments)) {
        // No window and no display needed: a deployment tool runs it on machines without one.
        QCoreApplication app(argc, argv);
        return CUnattendedRun(CommandLine::Parse(arguments)).Exec();
    }
    PrepareApplication();
    QApplication app(argc, argv);
    ReadBundleOptions(QCoreApplication::arguments());
    return RunInstaller();
}

} // namespace

int main(int argc, char *argv[])
{
    return RunMain(argc, argv);
}

#ifdef Q_OS_WIN
// A GUI-subsystem program starts here. The arguments reach the application object as Qt's own
// entry wrapper would give them: split from the wide command line, in the ANSI code page.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int argc = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!wide)
        return 1;
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        const int size = WideCharToMultiByte(CP_ACP, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(size > 1 ? size_t(size - 1) : 0, '\0');
        if (size > 1)
            WideCharToMultiByte(CP_ACP, 0, wide[i], -1, &argument[0], size, nullptr, nullptr);
        arguments.push_back(argument);
    }
    LocalFree(wide);
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    return RunMain(argc, argv.data());
}
#endif
