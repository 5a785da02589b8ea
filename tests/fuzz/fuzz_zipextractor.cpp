// The zip extractor on arbitrary bytes. The archive lies a few folders deep in a private tree, and
// what its entries name is noted beforehand: nothing may be written outside the archive's folder,
// no link may appear, and a run reported complete leaves every entry's data in place.
#include "FuzzSupport.h"
#include "install/CZipExtractor.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// The archive's folder sits below these, so that a climb of a few levels lands in the tree.
const QString Chain = QStringLiteral("a/b/c");

struct Landing
{
    bool folder = false;
    QByteArray digest;  // of the entry's data; empty when it could not be read whole
};

struct Outside
{
    bool existed = false;
    qint64 size = 0;
    QDateTime modified;
};

Outside StateOf(const QString &path)
{
    const QFileInfo info(path);
    return {info.exists() || info.isSymLink(), info.size(), info.lastModified()};
}

QByteArray Digest(QuaZip &zip)
{
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    char block[64 * 1024];
    qint64 count = 0;
    while ((count = entry.read(block, sizeof block)) > 0)
        hash.addData(block, int(count));
    entry.close();
    return count < 0 || entry.getZipError() != UNZ_OK ? QByteArray() : hash.result();
}

// Where each entry would land if written as named, read the way the extractor reads names; the
// last entry of a place decides its content. Places outside base are recorded as they are now.
void NoteEntries(const QString &archive, const QString &base, QHash<QString, Landing> &inside,
                 QHash<QString, Outside> &outside)
{
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return;
    zip.setFileNameCodec("IBM866");
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        // An empty name names the archive's folder itself.
        const bool folder = name.isEmpty() || name.endsWith(QLatin1Char('/'));
        const QString place = QDir::cleanPath(QDir::isAbsolutePath(name) ? name : base + QLatin1Char('/') + name);
        if (place == base || place.startsWith(base + QLatin1Char('/')))
            inside.insert(place, {folder, folder ? QByteArray() : Digest(zip)});
        else if (!outside.contains(place))
            outside.insert(place, StateOf(place));
    }
    zip.close();
}

void CheckTree(const QString &root, const QString &base)
{
    QStringList chain;
    QString folder = root;
    for (const QString &part : Chain.split(QLatin1Char('/'))) {
        folder += QLatin1Char('/') + part;
        chain << folder;
    }
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        FUZZ_CHECK(!it.fileInfo().isSymLink(), QStringLiteral("link created: ") + path);
        const bool below = path == base || path.startsWith(base + QLatin1Char('/'));
        FUZZ_CHECK(below || chain.contains(path), QStringLiteral("written outside the archive's folder: ") + path);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInitQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString root = FuzzWorkFolder() + QStringLiteral("/tree");
    const QString base = root + QLatin1Char('/') + Chain + QStringLiteral("/base");
    QDir(root).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(base), base);
    const QString archive = base + QStringLiteral("/archive.zip");
    FUZZ_CHECK(FuzzWriteFile(archive, FuzzBytes(data, size)), archive);

    QHash<QString, Landing> inside;
    QHash<QString, Outside> outside;
    NoteEntries(archive, base, inside, outside);
    const bool complete = CZipExtractor().ExtractHere(archive);

    CheckTree(root, base);
    for (auto it = outside.cbegin(); it != outside.cend(); ++it) {
        const Outside now = StateOf(it.key());
        FUZZ_CHECK(now.existed == it->existed && now.size == it->size && now.modified == it->modified,
                   QStringLiteral("written outside the archive's folder: ") + it.key());
    }
    if (!complete)
        return 0;
    for (auto it = inside.cbegin(); it != inside.cend(); ++it) {
        const QFileInfo info(it.key());
        if (it->folder) {
            FUZZ_CHECK(info.isDir(), QStringLiteral("folder missing: ") + it.key());
            continue;
        }
        QFile file(it.key());
        FUZZ_CHECK(file.open(QIODevice::ReadOnly), QStringLiteral("file missing: ") + it.key());
        FUZZ_CHECK(!it->digest.isEmpty() && QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1) == it->digest,
                   QStringLiteral("content differs: ") + it.key());
    }
    return 0;
}
