#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tally {

// The desktop session ending the program, at logout or shutdown: the
// application asked to quit (the session manager's "die", or Qt's own quit)
// or a termination signal (SIGTERM, SIGHUP, SIGINT). The first of them
// reaches onEnd, once, on the GUI thread, before any window is asked to
// close. The session manager's earlier save request reaches onCommit; the
// logout may still be cancelled then, so it ends nothing.
class SessionEnd : public QObject {
    Q_OBJECT
public:
    SessionEnd(std::function<void()> onEnd, std::function<void()> onCommit,
               QObject* parent = nullptr);
    ~SessionEnd() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fire();

    std::function<void()> m_onEnd;
    std::function<void()> m_onCommit;
    QSocketNotifier* m_notifier = nullptr;
    bool m_fired = false;
};

} // namespace tally
