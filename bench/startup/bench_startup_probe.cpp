// The program itself, started as usual, with a watcher that reports the
// moment its main window hides into the tray and then ends it.

#include "ProbeReport.h"
#include "app/AppStartup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

class HideWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched->objectName() == QLatin1String("mainWindow") &&
            !m_done) {
            m_done = true;
            ReportHidden();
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
