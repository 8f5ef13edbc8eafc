#include "shell/AppObject.h"

#include "AppInfo.h"

#include <QCoreApplication>

namespace tally {

AppObject BuiltAppObject() {
    AppObject app;
    app.Title = QString::fromUtf8(appinfo::Title);
    app.TitlePrefix = QString::fromUtf8(appinfo::TitlePrefix);
    app.ProductName = QString::fromUtf8(appinfo::ProjectName);
    app.ExeName = QString::fromUtf8(appinfo::Executable);
    app.Version = QString::fromUtf8(appinfo::Version);
    app.VersionText = QString::fromUtf8(appinfo::VersionText);
    app.Description = QString::fromUtf8(appinfo::Description);
    app.Organization = QString::fromUtf8(appinfo::Organization);
    app.Guid = QString::fromUtf8(appinfo::Guid);
    return app;
}

AppObject PublishAppObject() {
    AppObject app = BuiltAppObject();
    QCoreApplication::setApplicationName(app.Title);
    QCoreApplication::setApplicationVersion(app.Version);
    QCoreApplication::setOrganizationName(app.Organization);
    if (QCoreApplication::instance())
        app.Path = QCoreApplication::applicationDirPath();
    return app;
}

QString ShortName(const QString& title, const QString& prefix) {
    QString name = title;
    if (!prefix.isEmpty())
        name.remove(prefix, Qt::CaseSensitive);
    return name;
}

} // namespace tally
