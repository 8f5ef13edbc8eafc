#include "services/desktop/PxWidgets.h"

#include "services/desktop/QtKeyboardState.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tally::px {

namespace {
QString iconPath(const QString& resourceName) {
    return QStringLiteral(":/icons/%1.svg").arg(resourceName);
}

// The sizes the tray, title bars and task switchers ask for, at 100 % and
// 200 %, each drawn ahead into ":/icons/<name>_<size>.png".
constexpr int PreRenderedSizes[] = {16, 20, 22, 24, 32, 40, 44, 48, 64, 128};

// An icon that answers the pre-rendered sizes from its PNGs and draws every
// other size from the scalable picture, loaded the first time such a size is
// asked for. Start-up sets the window and tray icons, which ask for several
// sizes each; reading small PNGs is much cheaper there than loading the SVG
// icon engine and rendering the picture every time.
class PreRenderedIconEngine : public QIconEngine {
public:
    PreRenderedIconEngine(QString scalablePath, const QString& resourceName)
        : m_scalablePath(std::move(scalablePath)) {
        for (int side : PreRenderedSizes) {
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

void pxCenterFormEx(QWidget* window) {
    if (!window)
        return;
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    window->move(frame.topLeft());
}

void pxSetWindowResIconAll(QWidget* window, const QString& resourceName) {
    if (window)
        window->setWindowIcon(pxLoadResTrayIcon(resourceName));
}

QIcon pxLoadResTrayIcon(const QString& resourceName) {
    const QString path = iconPath(resourceName);
    if (!QFile::exists(path))
        return {};
    return QIcon(new PreRenderedIconEngine(path, resourceName));
}

bool pxSetForegroundWindowEx(QWidget* window) {
    if (!window)
        return false;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    return true;
}

void pxUnloadForm(QWidget* window) {
    if (window)
        window->close();
}

void pxHighlightText(QWidget* widget) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        spin->selectAll();
}

void pxPaintDesktop2(QWidget* form, QPainter& painter) {
    if (form)
        painter.fillRect(form->rect(), form->palette().color(QPalette::Window));
}

QString pxLoadResTextA(const QString& name, const QString& type) {
    QFile file(QStringLiteral(":/%1/%2").arg(type, name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

bool pxIsKeyPressed(int virtualKey) {
    desktop::QtKeyboardState keyboard;
    return keyboard.IsKeyPressed(virtualKey);
}

} // namespace tally::px
