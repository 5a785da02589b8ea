// The Unix install log reader on an arbitrary log file: only a line whose key is exactly "Path"
// names the earlier installation folder, and of several such lines the last one counts.
#include "FuzzSupport.h"
#include "platform/unix/linux/CLinuxSetupManager.h"

#include <QTextCodec>

#include <memory>

namespace {

std::unique_ptr<CLinuxSetupManager> g_manager;

// What the log's last "Path" line names, read independently of the manager: the text decoded as a
// stream decodes it (UTF-8 unless a byte-order mark says otherwise; a sequence cut off at the end
// yields nothing), lines ending at "\n" or "\r\n", and a "\r" at the very end dropped as well.
bool LastPathValue(const QByteArray &bytes, QString &value)
{
    const std::unique_ptr<QTextDecoder> decoder(
        QTextCodec::codecForUtfText(bytes, QTextCodec::codecForName("UTF-8"))->makeDecoder());
    const QString text = decoder->toUnicode(bytes);
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool found = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1String("Path="))) {
            value = line.mid(5);
            found = true;
        }
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInitQt(argc, argv);
    g_manager = std::make_unique<CLinuxSetupManager>();
    g_manager->m_installLog = FuzzWorkFolder() + QStringLiteral("/Brand.log");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    FUZZ_CHECK(FuzzWriteFile(g_manager->m_installLog, bytes), g_manager->m_installLog);
    g_manager->m_previousDir.clear();
    g_manager->LoadInstallDir();

    QString expected;
    if (!LastPathValue(bytes, expected)) {
        FUZZ_CHECK(g_manager->m_previousDir.isEmpty(), QStringLiteral("folder without a Path line: ")
                                                           + g_manager->m_previousDir);
        return 0;
    }
    FUZZ_CHECK(g_manager->m_previousDir == expected,
               QStringLiteral("\"%1\" instead of \"%2\"").arg(g_manager->m_previousDir, expected));
    return 0;
}
