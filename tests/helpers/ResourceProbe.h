#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

namespace tally::testing {

// Peak resident memory and wall time of one step. The kernel's high-water
// mark is reset first (clear_refs 5), so the peak belongs to the step alone.
class ResourceProbe {
public:
    ResourceProbe() {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        m_peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        m_startRss = statusKiB("VmRSS");
        m_timer.start();
    }
    qint64 elapsedMs() const { return m_timer.elapsed(); }
    // How far the peak rose above the resident size at the start, in KiB;
    // when the peak could not be reset, the peak itself (an upper bound).
    qint64 peakGrowthKiB() const {
        const qint64 peak = statusKiB("VmHWM");
        return m_peakReset ? peak - m_startRss : peak;
    }

    static qint64 statusKiB(const char* field) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        const QString text = QString::fromLatin1(status.readAll());
        const QRegularExpression re(QLatin1String(field) + QStringLiteral(":\\s+(\\d+) kB"));
        const QRegularExpressionMatch m = re.match(text);
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    }

private:
    QElapsedTimer m_timer;
    qint64 m_startRss = 0;
    bool m_peakReset = false;
};

} // namespace tally::testing
