/*
 * Fills the application identity from the constants the build records. publishAppObject can then
 * hand the name, version and organisation to the Qt application object. shortName strips a title
 * prefix so a shorter name can be used, for example in folder paths.
 */
#include "support/AppObject.h"

#include "AppInfo.h"

#include <QCoreApplication>

namespace tally {

AppObject builtAppObject() {
    AppObject app;
    app.title = QString::fromUtf8(appinfo::Title);
    app.titlePrefix = QString::fromUtf8(appinfo::TitlePrefix);
    app.version = QString::fromUtf8(appinfo::Version);
    app.versionText = QString::fromUtf8(appinfo::VersionText);
    app.description = QString::fromUtf8(appinfo::Description);
    app.organization = QString::fromUtf8(appinfo::Organization);
    app.guid = QString::fromUtf8(appinfo::Guid);
    return app;
}

AppObject publishAppObject() {
    // Only these three fields reach Qt; the returned object still carries all seven, including the
    // prefix, description and guid.
    AppObject app = builtAppObject();
    QCoreApplication::setApplicationName(app.title);
    QCoreApplication::setApplicationVersion(app.version);
    QCoreApplication::setOrganizationName(app.organization);
    return app;
}

QString shortName(const QString& title, const QString& prefix) {
    QString name = title;
    if (!prefix.isEmpty())
        name.remove(prefix, Qt::CaseSensitive);
    return name;
}

} // namespace tally
