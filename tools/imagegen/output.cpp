#include "images.h"

#include <QDir>

namespace imagegen {

bool writeAll(const QString &dir, QString *error)
{
    const struct {
        const char *name;
        QImage image;
    } outputs[] = {
        {"CheckBoxUncheck.png", checkBox(false)},
        {"CheckBoxChecked.png", checkBox(true)},
        {"RadioUncheck.png", radioButton(false)},
        {"RadioChecked.png", radioButton(true)},
        {"NoInternet.png", noInternet()},
        {"Icons_32x32.png", iconStrip()},
    };

    QDir target(dir);
    if (!target.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create folder %1").arg(dir);
        return false;
    }
    for (const auto &out : outputs) {
        const QString path = target.filePath(QString::fromLatin1(out.name));
        if (!out.image.save(path, "PNG")) {
            *error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    return true;
}

} // namespace imagegen
