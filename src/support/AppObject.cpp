#include "support/AppObject.h"

#include "AppInfo.h"

#include <QCoreApplication>

namespace tally {

AppObject builtAppObject() {
    AppObject app;
    app.title = QString::fromUtf8(appinfo::Title);
    app.titlePrefix = QString::fromUtf8(appinfo::TitlePrefix);
    app.productName = QString::fromUtf8(appinfo::ProjectName);
    app.exeName = QString::fromUtf8(appinfo::Executable);
    app.version = QString::fromUtf8(appinfo::Version);
    app.versionText = QString::fromUtf8(appinfo::VersionText);
    app.description = QString::fromUtf8(appinfo::Description);
    app.organization = QString::fromUtf8(appinfo::Organization);
    app.guid = QString::fromUtf8(appinfo::Guid);
    return app;
}

AppObject publishAppObject() {
    AppObject app = builtAppObject();
    QCoreApplication::setApplicationName(app.title);
    QCoreApplication::setApplicationVersion(app.version);
    QCoreApplication::setOrganizationName(app.organization);
    if (QCoreApplication::instance())
        app.path = QCoreApplication::applicationDirPath();
    return app;
}

QString shortName(const QString& title, const QString& prefix) {
    QString name = title;
    if (!prefix.isEmpty())
        name.remove(prefix, Qt::CaseSensitive);
    return name;
}

} // namespace tally
