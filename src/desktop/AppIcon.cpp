#include "desktop/AppIcon.h"

#include "IconSizes.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace tally::desktop {

namespace {
QString iconPath(const QString& resourceName) {
    return QStringLiteral(":/icons/%1.svg").arg(resourceName);
}

// An icon that answers the pre-rendered sizes from its PNGs and draws every
// other size from the scalable picture, loaded the first time such a size is
// asked for. Start-up sets the window and tray icons, which ask for several
// sizes each; reading small PNGs is much cheaper there than loading the SVG
// icon engine and rendering the picture every time. Without PNGs it is a
// scalable picture read when first drawn: Qt's own SVG icon parses the file
// as soon as the icon is made, which the toolbar's icons need only once the
// window is painted.
class PreRenderedIconEngine : public QIconEngine {
public:
    PreRenderedIconEngine(QString scalablePath, QHash<int, QString> files)
        : m_scalablePath(std::move(scalablePath)), m_files(std::move(files)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // A ratio of 1: the size asked for is already in device pixels.
        return iconFor(size).pixmap(size, 1.0, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QSize device = (QSizeF(rect.size()) * ratio).toSize();
        QPixmap picture = pixmap(device, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

    // The picture is square: it fills the shorter side.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QIconEngine* clone() const override { return new PreRenderedIconEngine(*this); }
    QString key() const override { return QStringLiteral("PreRenderedIconEngine"); }
    bool isNull() override { return false; }

private:
    PreRenderedIconEngine(const PreRenderedIconEngine&) = default;

    const QIcon& iconFor(const QSize& size) {
        if (size.width() == size.height()) {
            const auto file = m_files.constFind(size.width());
            if (file != m_files.cend()) {
                QIcon& loaded = m_loaded[size.width()];
                // Read on first use, as PNG without asking the image plugins.
                if (loaded.isNull()) {
                    QImageReader reader(*file, "png");
                    reader.setAutoDetectImageFormat(false);
                    loaded = QIcon(QPixmap::fromImage(reader.read()));
                }
                return loaded;
            }
        }
        if (m_scalable.isNull())
            m_scalable = QIcon(m_scalablePath);
        return m_scalable;
    }

    QString m_scalablePath;
    QHash<int, QString> m_files;
    QHash<int, QIcon> m_loaded;
    QIcon m_scalable;
};


// One icon per name for the whole program, so that each size is read once:
// at start the application, the main window and the tray each ask for the
// same icon, the window manager's icon property for four sizes at a time.
// The pictures go with the application object, before the display does.
QHash<QString, QIcon>& sharedAppIcons() {
    static QHash<QString, QIcon> icons;
    return icons;
}

void dropSharedAppIcons() {
    sharedAppIcons().clear();
}
} // namespace

QIcon appIcon(const QString& resourceName) {
    QHash<QString, QIcon>& shared = sharedAppIcons();
    if (const auto found = shared.constFind(resourceName); found != shared.cend())
        return *found;
    const QString path = iconPath(resourceName);
    if (!QFile::exists(path))
        return {};
    QHash<int, QString> files;
    for (int side : icons::PreRenderedSizes) {
        QString png = QStringLiteral(":/icons/%1_%2.png").arg(resourceName).arg(side);
        if (QFile::exists(png))
            files.insert(side, std::move(png));
    }
    QIcon icon(new PreRenderedIconEngine(path, std::move(files)));
    if (shared.isEmpty())
        qAddPostRoutine(dropSharedAppIcons);
    shared.insert(resourceName, icon);
    return icon;
}

QIcon scalableIcon(const QString& svgPath) {
    if (!QFile::exists(svgPath))
        return {};
    return QIcon(new PreRenderedIconEngine(svgPath, {}));
}

void setAppWindowIcon(QWidget* window, const QString& resourceName) {
    if (window)
        window->setWindowIcon(appIcon(resourceName));
}

} // namespace tally::desktop
