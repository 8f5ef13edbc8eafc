#include "app/SessionEnd.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tally {

namespace {
// Written by the signal handler, read on the GUI thread.
int g_signalPipe[2] = {-1, -1};

// Both ends never block: a burst of signals that fills the pipe before the
// GUI thread drains it must not stop the handler (which runs on that very
// thread) in write(); one byte waiting is enough to end the session. The
// handler keeps errno, since it interrupts code that may be about to read it.
void onSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &byte, 1);
    errno = savedErrno;
}

constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGINT};
} // namespace

SessionEnd::SessionEnd(std::function<void()> onEnd, std::function<void()> onCommit, QObject* parent)
    : QObject(parent), m_onEnd(std::move(onEnd)), m_onCommit(std::move(onCommit)) {
    QCoreApplication* app = QCoreApplication::instance();
    if (auto* gui = qobject_cast<QGuiApplication*>(app)) {
        // Nothing to ask the user and nothing refused: every change is on
        // disk already.
        connect(gui, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { m_onCommit(); });
    }
    // The quit request reaches the application before it asks the windows
    // to close, so the window knows this close is not its own close command.
    app->installEventFilter(this);
    connect(app, &QCoreApplication::aboutToQuit, this, &SessionEnd::fire);

    if (g_signalPipe[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_signalPipe) == 0) {
        m_notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            // Everything the signals wrote, so the notifier does not fire
            // again for bytes that mean the same.
            char bytes[256];
            while (::read(g_signalPipe[1], bytes, sizeof bytes) > 0) {
            }
            fire();
        });
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int sig : EndSignals)
            ::sigaction(sig, &action, nullptr);
    }
}

SessionEnd::~SessionEnd() {
    if (m_notifier) {
        for (int sig : EndSignals)
            ::signal(sig, SIG_DFL);
        delete m_notifier;
        ::close(g_signalPipe[0]);
        ::close(g_signalPipe[1]);
        g_signalPipe[0] = g_signalPipe[1] = -1;
    }
}

bool SessionEnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        fire();
    return false;
}

void SessionEnd::fire() {
    if (m_fired)
        return;
    m_fired = true;
    m_onEnd();
}

} // namespace tally
