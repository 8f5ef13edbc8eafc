/*
 * Saves and restores window rectangles and list column widths in an INI file through QSettings,
 * with one group per section or control name. Each call opens the file afresh, and saves are
 * synced at once. Values read back are checked and clamped before use, and a restored window is
 * moved fully onto the available area of the screen it overlaps most.
 */
#include "desktop/SettingsPlacementStore.h"

#include "AppInfo.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>

namespace tally::desktop {

namespace {
// Wider than any real column; anything above it is a damaged file.
constexpr int MaxColumnWidth = 20000;

// Beyond any real desktop, yet small enough that a rectangle built from
// such values, and every edge computed from it, stays far inside int: the
// settings file is plain text anyone can edit, and QRect's edge arithmetic
// overflows near the int limits.
constexpr qint64 MaxCoordinate = qint64(1) << 20;
// 1 << 20 is 1048576; the farthest right edge, 1048576 + 1048576, stays far below the int limit.
constexpr qint64 MaxExtent = qint64(1) << 20;

// -5000000 clamps to -1048576; values inside the range pass unchanged.
int clampedCoordinate(qint64 value) {
    return int(std::clamp(value, -MaxCoordinate, MaxCoordinate));
}

QString columnKey(int index) {
    return QStringLiteral("Column%1Width").arg(index);
}

// Picks the screen whose available area overlaps the rectangle most. The area is computed in
// qint64 so that width times height cannot overflow. With no overlap anywhere, the primary screen
// is used.
QScreen* screenFor(const QRect& rect) {
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(rect);
        const qint64 area = qint64(common.width()) * common.height();
        // The strict > keeps the first screen in list order when two overlaps are equal.
        if (!common.isEmpty() && area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}
} // namespace

QString SettingsPlacementStore::defaultFile() {
    // On Linux this is usually ~/.config/<Organization>/<ProjectName>.conf, built from the appinfo
    // constants.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + QString::fromUtf8(appinfo::Organization) + QLatin1Char('/') +
           QString::fromUtf8(appinfo::ProjectName) + QLatin1String(".conf");
}

SettingsPlacementStore::SettingsPlacementStore() : SettingsPlacementStore(defaultFile()) {}

SettingsPlacementStore::SettingsPlacementStore(QString file) : m_file(std::move(file)) {}

// Shrinks the rectangle to fit the area, then shifts it inside. Left and top are set last, so the
// top-left corner wins when both sides overflow. On a 1920x1080 area, x 1800 with width 400 has
// its right edge at 2199, so it moves to x 1520.
QRect SettingsPlacementStore::keepOnScreen(const QRect& rect) {
    QScreen* screen = screenFor(rect);
    // With no screen at all, the rectangle comes back unchanged.
    if (!screen)
        return rect;
    const QRect area = screen->availableGeometry();
    QRect r = rect;
    r.setWidth(std::min(r.width(), area.width()));
    r.setHeight(std::min(r.height(), area.height()));
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

void SettingsPlacementStore::saveWindowPlacement(QWidget* window, const QString& section) {
    if (!window)
        return;
    // normalGeometry is the size the window has when not maximized; when it is invalid, the
    // current geometry is saved instead.
    QRect normal = window->normalGeometry();
    if (!normal.isValid())
        normal = window->geometry();
    QSettings settings(m_file, QSettings::IniFormat);
    settings.beginGroup(section);
    settings.setValue(QStringLiteral("Left"), normal.x());
    settings.setValue(QStringLiteral("Top"), normal.y());
    settings.setValue(QStringLiteral("Width"), normal.width());
    settings.setValue(QStringLiteral("Height"), normal.height());
    settings.endGroup();
    settings.sync();
}

void SettingsPlacementStore::restoreWindowPlacement(QWidget* window, const QString& section) {
    if (!window)
        return;
    QSettings settings(m_file, QSettings::IniFormat);
    settings.beginGroup(section);
    // All four values must parse and the size must be positive; otherwise the window keeps its
    // geometry.
    bool ok[4] = {};
    const qint64 left = settings.value(QStringLiteral("Left")).toLongLong(&ok[0]);
    const qint64 top = settings.value(QStringLiteral("Top")).toLongLong(&ok[1]);
    const qint64 width = settings.value(QStringLiteral("Width")).toLongLong(&ok[2]);
    const qint64 height = settings.value(QStringLiteral("Height")).toLongLong(&ok[3]);
    settings.endGroup();
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || width <= 0 || height <= 0)
        return;
    // Clamped before any rectangle is built; keepOnScreen then brings a
    // window that would stand off every screen back onto the primary one.
    const QRect stored(clampedCoordinate(left), clampedCoordinate(top),
                       int(std::min(width, MaxExtent)), int(std::min(height, MaxExtent)));
    window->setGeometry(keepOnScreen(stored));
}

void SettingsPlacementStore::saveListColumns(QHeaderView* header, const QString& controlName) {
    if (!header)
        return;
    QSettings settings(m_file, QSettings::IniFormat);
    settings.beginGroup(controlName);
    // Keys follow the header's logical indexes. A hidden column's key is removed, so no old width
    // for it is kept in the file.
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            settings.remove(columnKey(i));
        else
            settings.setValue(columnKey(i), header->sectionSize(i));
    }
    settings.endGroup();
    settings.sync();
}

void SettingsPlacementStore::restoreListColumns(QHeaderView* header, const QString& controlName) {
    if (!header)
        return;
    QSettings settings(m_file, QSettings::IniFormat);
    settings.beginGroup(controlName);
    for (int i = 0; i < header->count(); ++i) {
        bool ok = false;
        const int width = settings.value(columnKey(i)).toInt(&ok);
        // A stored width is applied only when it parses, lies in 1 to 20000, and the column is
        // visible; otherwise the column keeps its current width. Keys past the header's count are
        // ignored.
        if (ok && width > 0 && width <= MaxColumnWidth && !header->isSectionHidden(i))
            header->resizeSection(i, width);
    }
    settings.endGroup();
}

} // namespace tally::desktop
