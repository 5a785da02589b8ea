// Brand detection from a configuration file beside the installer. The first byte picks the brand
// slot whose file name the rest of the input is stored under.
#include "FuzzSupport.h"
#include "tables/BrandTable.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInitQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int slot = data[0] % BrandCount;
    const QByteArray content = FuzzBytes(data + 1, size - 1);
    const QString folder = FuzzWorkFolder();
    const QString path = folder + QLatin1Char('/') + g_brandNames[slot] + QStringLiteral(".cfg");
    FUZZ_CHECK(FuzzWriteFile(path, content), path);

    // Another slot beforehand, so that a wrong or partial switch shows.
    const int before = (slot + 1) % BrandCount;
    ApplyBrand(before);
    const bool found = DetectBrandFromCfgIn(folder);
    QFile::remove(path);

    const int now = g_brandIndex;
    if (found) {
        FUZZ_CHECK(now == slot, QStringLiteral("selected slot %1, file of slot %2").arg(now).arg(slot));
        FUZZ_CHECK(g_brandSetupName == BrandSetupName(slot), g_brandSetupName);
    } else {
        FUZZ_CHECK(now == before, QStringLiteral("slot changed to %1 without a match").arg(now));
        FUZZ_CHECK(g_brandSetupName == BrandSetupName(before), g_brandSetupName);
    }
    // The file that the brand tool writes selects its slot, whatever lines follow it.
    const QByteArray own = BrandCfgFileContent(slot);
    const bool ownFirstLine = content == own || content.startsWith(own + '\n') || content.startsWith(own + "\r\n");
    FUZZ_CHECK(!ownFirstLine || found, QStringLiteral("the slot's own file was refused"));
    return 0;
}
