#include "desktop/AppIcon.h"

#include "IconSizes.h"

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
// icon engine and rendering the picture every time.
class PreRenderedIconEngine : public QIconEngine {
public:
    PreRenderedIconEngine(QString scalablePath, const QString& resourceName)
        : m_scalablePath(std::move(scalablePath)) {
        for (int side : icons::PreRenderedSizes) {
            QString png = QStringLiteral(":/icons/%1_%2.png").arg(resourceName).arg(side);
            if (QFile::exists(png))
                m_files.insert(side, std::move(png));
        }
    }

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
} // namespace

QIcon appIcon(const QString& resourceName) {
    const QString path = iconPath(resourceName);
    if (!QFile::exists(path))
        return {};
    return QIcon(new PreRenderedIconEngine(path, resourceName));
}

void setAppWindowIcon(QWidget* window, const QString& resourceName) {
    if (window)
        window->setWindowIcon(appIcon(resourceName));
}

} // namespace tally::desktop
