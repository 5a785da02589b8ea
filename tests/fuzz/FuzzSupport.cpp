/*
 * Shared plumbing for fuzz targets: sets up Qt, provides one scratch folder per process, moves raw
 * input into Qt types and files, and turns a failed check into an abort.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void DropChatter(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Critical messages still get printed but let the run go on; only fatal ones abort.
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

void FuzzFail(const char *file, int line, const char *condition, const QString &detail)
{
    std::fprintf(stderr, "%s:%d: broken promise: %s\n  %s\n", file, line, condition, qPrintable(detail));
    std::fflush(stderr);
    std::abort();
}

void FuzzInitQt(int *argc, char ***argv)
{
    // Installed first so that messages from constructing the application are filtered too.
    qInstallMessageHandler(DropChatter);
    // Lives to the end of the process, as main's application object does.
    static QCoreApplication *application = new QCoreApplication(*argc, *argv);
    Q_UNUSED(application);
}

QString FuzzWorkFolder()
{
    // Made on the first call and deleted at normal exit; abort() skips static destructors, so a
    // crash leaves the folder behind.
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        auto made = std::make_unique<QTemporaryDir>();
        if (!made->isValid())
            FuzzFail(__FILE__, __LINE__, "work folder", made->errorString());
        return made;
    }();
    return folder->path();
}

QByteArray FuzzBytes(const uint8_t *data, size_t size)
{
    // Copies the bytes, so the result may outlive the caller's buffer; size must fit in an int.
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

bool FuzzWriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Flushing here lets an error in writing out buffered bytes return false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}
