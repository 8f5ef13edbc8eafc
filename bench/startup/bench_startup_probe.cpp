// The program itself, started as usual, with a watcher that reports the
// moment its main window hides into the tray and then ends it.

#include "ProbeReport.h"
#include "app/AppStartup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace {

class HideWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // HideToParent: the window put away, whether it was on the screen
        // first (shown, then hidden) or went straight into the tray. Told
        // at the next turn of the event loop, so the start's work up to the
        // loop counts either way.
        if (event->type() == QEvent::HideToParent &&
            watched->objectName() == QLatin1String("mainWindow") && !m_done) {
            m_done = true;
            QTimer::singleShot(0, [] { ReportHidden(); });
        }
        return false;
    }

private:
    bool m_done = false;
};

void installWatch() {
    QCoreApplication::instance()->installEventFilter(new HideWatch(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installWatch)

int main(int argc, char** argv) {
    return tally::runApplication(argc, argv, tally::SecondStart::StaySilent);
}
