// The application icon: pictures drawn ahead for the common sizes, the
// scalable original for the rest, the same picture either way.
#include "IconSizes.h"
#include "desktop/AppIcon.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

using namespace tally;
using namespace tally::desktop;

namespace {

QImage drawn(int size) {
    QSvgRenderer renderer(QStringLiteral(":/icons/A_MAIN.svg"));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// The mean difference per channel, 0..255, between two images of one size.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (4.0 * x.width() * x.height());
}

} // namespace

class TestAppIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sizes with a picture drawn ahead, and sizes only the original serves
    // (a tray at an odd size, a large view at 200 %).
    void everySize_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("preRendered");
        for (int size : icons::PreRenderedSizes)
            QTest::addRow("%d", size) << size << true;
        for (int size : {30, 96, 256})
            QTest::addRow("%d", size) << size << false;
    }
    void everySize() {
        QFETCH(int, size);
        QFETCH(bool, preRendered);
        const QString png = QStringLiteral(":/icons/A_MAIN_%1.png").arg(size);
        QCOMPARE(QFile::exists(png), preRendered);

        const QIcon icon = appIcon(QStringLiteral("A_MAIN"));
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.actualSize(QSize(size, size)), QSize(size, size));
        const QPixmap pixmap = icon.pixmap(QSize(size, size), 1.0);
        QCOMPARE(pixmap.size(), QSize(size, size));
        // Drawn ahead by another renderer, whose edges differ a little at
        // the smallest sizes; a stale picture after the original changed
        // differs far more.
        const double difference = meanDifference(pixmap.toImage(), drawn(size));
        QVERIFY2(difference < 15.0, qPrintable(QStringLiteral("differs by %1").arg(difference)));
        if (preRendered) {
            QImage file(png);
            QCOMPARE(file.size(), QSize(size, size));
            // The file itself, not a neighbour scaled (rounding only).
            QVERIFY(meanDifference(pixmap.toImage(), file) < 0.05);
        }
    }

    // At 200 % a 16-pixel place gets the 32-pixel picture, not a blown-up 16.
    void doubleScale() {
        const QIcon icon = appIcon(QStringLiteral("A_MAIN"));
        const QPixmap pixmap = icon.pixmap(QSize(16, 16), 2.0);
        QCOMPARE(pixmap.size(), QSize(32, 32));
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        QVERIFY(meanDifference(pixmap.toImage(), QImage(QStringLiteral(":/icons/A_MAIN_32.png"))) <
                0.05);

        QImage painted(32, 32, QImage::Format_ARGB32_Premultiplied);
        painted.setDevicePixelRatio(2.0);
        painted.fill(Qt::transparent);
        {
            QPainter painter(&painted);
            icon.paint(&painter, QRect(0, 0, 16, 16));
        }
        painted.setDevicePixelRatio(1.0);
        QVERIFY(meanDifference(painted, drawn(32)) < 15.0);
    }

    // A disabled icon is drawn grey, as the style does for any icon.
    void disabledMode() {
        const QIcon icon = appIcon(QStringLiteral("A_MAIN"));
        const QImage normal = icon.pixmap(QSize(32, 32), 1.0).toImage();
        const QImage disabled = icon.pixmap(QSize(32, 32), 1.0, QIcon::Disabled).toImage();
        QCOMPARE(disabled.size(), QSize(32, 32));
        QVERIFY(meanDifference(normal, disabled) > 5.0);
    }

    // The application, its window and the tray share one icon, so each size
    // is read from its file once.
    void sharedByEveryCaller() {
        const QIcon first = appIcon(QStringLiteral("A_MAIN"));
        const QIcon second = appIcon(QStringLiteral("A_MAIN"));
        QCOMPARE(first.cacheKey(), second.cacheKey());
        QVERIFY(appIcon(QStringLiteral("NO_SUCH_ICON")).isNull());
    }

    // A toolbar's picture read when first drawn: the file's picture at any
    // size, and no icon for a file that is not there.
    void scalablePicture() {
        const QIcon icon = scalableIcon(QStringLiteral(":/icons/A_MAIN.svg"));
        QVERIFY(!icon.isNull());
        const QPixmap pixmap = icon.pixmap(QSize(30, 30), 1.0);
        QCOMPARE(pixmap.size(), QSize(30, 30));
        QVERIFY(meanDifference(pixmap.toImage(), drawn(30)) < 1.0);
        QVERIFY(scalableIcon(QStringLiteral(":/icons/NO_SUCH_ICON.svg")).isNull());
    }
};

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
