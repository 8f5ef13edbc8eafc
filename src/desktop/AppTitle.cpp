#include "desktop/AppTitle.h"

#include "AppInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tally::desktop {

QString applicationTitle() {
    if (QCoreApplication::instance()) {
        const QString name = QCoreApplication::applicationName();
        // Qt falls back to the executable's base name when nobody set one;
        // that is not a title.
        const QString invoked = QFileInfo(QCoreApplication::arguments().value(0)).baseName();
        const QString binary = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
        if (!name.isEmpty() && name != invoked && name != binary)
            return name;
    }
    return QString::fromUtf8(appinfo::Title);
}

} // namespace tally::desktop
