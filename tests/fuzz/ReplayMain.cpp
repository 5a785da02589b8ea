// Runs a fuzz target over files instead of generated inputs: the seed corpus and the findings kept
// as regression cases. Arguments are files or folders; a folder that does not exist holds no cases.
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            const QDir folder(path);
            for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
                inputs << folder.filePath(name);
        } else if (QFileInfo::exists(path)) {
            inputs << path;
        }
    }
    for (const QString &input : qAsConst(inputs)) {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(input));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(input));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
    std::printf("%d inputs replayed\n", int(inputs.size()));
    return inputs.isEmpty() ? 1 : 0;
}
