/*
 * Renders all pictures in memory at both scales, then creates the folder and saves them one by
 * one, stopping at the first failure.
 */
#include "images.h"

#include <QDir>
#include <QList>

namespace imagegen {

bool writeAll(const QString &dir, QString *error)
{
    struct Output {
        QString name;
        QImage image;
    };
    QList<Output> outputs;
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png");
        outputs << Output{QStringLiteral("CheckBoxUncheck") + suffix, checkBox(false, scale)}
                << Output{QStringLiteral("CheckBoxChecked") + suffix, checkBox(true, scale)}
                << Output{QStringLiteral("RadioUncheck") + suffix, radioButton(false, scale)}
                << Output{QStringLiteral("RadioChecked") + suffix, radioButton(true, scale)}
                << Output{QStringLiteral("NoInternet") + suffix, noInternet(scale)}
                << Output{QStringLiteral("Icons_32x32") + suffix, iconStrip(scale)};
    }

    QDir target(dir);
    // The path "." means dir itself: missing parents are created too, and an existing folder
    // counts as success.
    if (!target.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create folder %1").arg(dir);
        return false;
    }
    for (const auto &out : outputs) {
        const QString path = target.filePath(out.name);
        // Files saved before a failure stay in place, so a false result can leave a partial set.
        if (!out.image.save(path, "PNG")) {
            *error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    return true;
}

} // namespace imagegen
