/*
 * Works out which brand slot this run belongs to and publishes it in g_brandIndex and
 * g_brandSetupName. SelectBrand looks for a configuration file beside the executable first and
 * falls back to the executable's path; both searches finish in ApplyBrand, which sets the two
 * globals together. A slot number indexes both tables, so their entries must stay in the same
 * order.
 */
#include "tables/BrandTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

// A name also forms the configuration file's name ("lumora.cfg") and the end of the setup name, so
// changing one changes what both searches look for.
const QString g_brandNames[BrandCount] = {
    QStringLiteral("oem"),      QStringLiteral("halvexa"),  QStringLiteral("lumora"),
    QStringLiteral("beamvex"),  QStringLiteral("stavelo"),  QStringLiteral("fluxari"),
    QStringLiteral("prismeth"), QStringLiteral("nordalo"),  QStringLiteral("vantiro"),
    QStringLiteral("solmera"),  QStringLiteral("lipatho"),  QStringLiteral("corvexa"),
    QStringLiteral("spectrim"), QStringLiteral("quantilo"), QStringLiteral("radimo"),
    QStringLiteral("tessaro"),  QStringLiteral("brivelo"),  QStringLiteral("mirava"),
    QStringLiteral("kelvosa"),  QStringLiteral("aurelim"),  QStringLiteral("opticra"),
    QStringLiteral("strobani"), QStringLiteral("dimaro"),   QStringLiteral("zenluma"),
    QStringLiteral("polvira"),  QStringLiteral("candomi"),
};

const QString g_brandCfgTexts[BrandCount] = {
    QStringLiteral("InstallTool brand 00 oem"),      QStringLiteral("InstallTool brand 01 halvexa"),
    QStringLiteral("InstallTool brand 02 lumora"),   QStringLiteral("InstallTool brand 03 beamvex"),
    QStringLiteral("InstallTool brand 04 stavelo"),  QStringLiteral("InstallTool brand 05 fluxari"),
    QStringLiteral("InstallTool brand 06 prismeth"), QStringLiteral("InstallTool brand 07 nordalo"),
    QStringLiteral("InstallTool brand 08 vantiro"),  QStringLiteral("InstallTool brand 09 solmera"),
    QStringLiteral("InstallTool brand 10 lipatho"),  QStringLiteral("InstallTool brand 11 corvexa"),
    QStringLiteral("InstallTool brand 12 spectrim"), QStringLiteral("InstallTool brand 13 quantilo"),
    QStringLiteral("InstallTool brand 14 radimo"),   QStringLiteral("InstallTool brand 15 tessaro"),
    QStringLiteral("InstallTool brand 16 brivelo"),  QStringLiteral("InstallTool brand 17 mirava"),
    QStringLiteral("InstallTool brand 18 kelvosa"),  QStringLiteral("InstallTool brand 19 aurelim"),
    QStringLiteral("InstallTool brand 20 opticra"),  QStringLiteral("InstallTool brand 21 strobani"),
    QStringLiteral("InstallTool brand 22 dimaro"),   QStringLiteral("InstallTool brand 23 zenluma"),
    QStringLiteral("InstallTool brand 24 polvira"),  QStringLiteral("InstallTool brand 25 candomi"),
};

// Zero is also the generic brand's slot, so the index alone does not tell whether a search has
// succeeded; the result of SelectBrand does.
uint8_t g_brandIndex = 0;
QString g_brandSetupName;

// The slot is not checked here and must lie between 0 and BrandCount - 1. Slot 8 gives
// "setup_win_vantiro".
QString BrandSetupName(int slot)
{
    return QStringLiteral("setup_win_") + g_brandNames[slot];
}

// The result is true for every slot, so that a search can return this call directly as its own
// success.
bool ApplyBrand(int slot)
{
    g_brandIndex = static_cast<uint8_t>(slot);
    g_brandSetupName = BrandSetupName(slot);
    return true;
}

bool DetectBrandFromCfgIn(const QString &folder)
{
    for (int i = 0; i < BrandCount; ++i) {
        QFile file(folder + QLatin1Char('/') + g_brandNames[i] + QStringLiteral(".cfg"));
        if (!file.exists())
            continue;
        // The first configuration file found decides, whatever it holds.
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        const QString line = stream.readLine();
        file.close();

        // Undoes BrandCfgFileContent. What follows the first zero byte is dropped, so padding does
        // not spoil the comparison: "4f4b0041" becomes "OK".
        QByteArray bytes = QByteArray::fromHex(line.toLatin1());
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        if (QString::fromUtf8(bytes) == g_brandCfgTexts[i])
            return ApplyBrand(i);
        // A file with the wrong text ends this search without a look at later slots; SelectBrand
        // then still tries the path.
        return false;
    }
    return false;
}

bool DetectBrandFromCfg()
{
    return DetectBrandFromCfgIn(QCoreApplication::applicationDirPath());
}

bool DetectBrandFromPath(const QString &executablePath)
{
    for (int i = 0; i < BrandCount; ++i) {
        // The setup name may stand anywhere in the path, in a folder's name as well as the file's.
        // When several match, the lowest slot wins.
        if (executablePath.contains(BrandSetupName(i), Qt::CaseSensitive))
            return ApplyBrand(i);
    }
    return false;
}

bool SelectBrand()
{
    return DetectBrandFromCfg() || DetectBrandFromPath(QCoreApplication::applicationFilePath());
}

// Has no line break at the end; the letters "In" at the start of a text become "496e".
QByteArray BrandCfgFileContent(int slot)
{
    return g_brandCfgTexts[slot].toUtf8().toHex();
}

int BrandSlot(const QString &name)
{
    for (int i = 0; i < BrandCount; ++i) {
        if (g_brandNames[i] == name)
            return i;
    }
    return -1;
}
