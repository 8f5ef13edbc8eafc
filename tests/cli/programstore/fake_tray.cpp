// Stands in for the tray program on the bus: the Counters service over a
// program that prints each call it gets on standard output, on the store
// TALLYROLL_STORE names ("file" without it). Show ends it.
#include "dbus/CountersService.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {

class PrintingProgram : public tally::CounterCommands {
public:
    tally::CommandOutcome list() override {
        tally::CommandOutcome outcome = called(QStringLiteral("list"));
        outcome.items = {{outcome.text, 1, QStringLiteral("№1")}};
        return outcome;
    }
    tally::CommandOutcome get(const QString& name) override {
        return called(QStringLiteral("get ") + name);
    }
    tally::CommandOutcome step(const QString& name, tally::StepDirection direction,
                               bool copy) override {
        return called((direction == tally::StepDirection::Up ? QStringLiteral("raise ")
                                                             : QStringLiteral("lower ")) +
                      name + (copy ? QStringLiteral(" copy") : QString()));
    }
    tally::CommandOutcome copy(const QString& name) override {
        return called(QStringLiteral("copy ") + name);
    }
    tally::CommandOutcome show() override {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return called(QStringLiteral("show"));
    }

private:
    static tally::CommandOutcome called(const QString& call) {
        std::printf("%s\n", qUtf8Printable(call));
        std::fflush(stdout);
        return tally::CommandOutcome::success(QStringLiteral("answer to ") + call);
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    PrintingProgram program;
    tally::ChangeRunner runner;
    tally::CountersService service(program, runner);
    service.setStoreShown(qEnvironmentVariableIsSet("TALLYROLL_STORE")
                              ? qEnvironmentVariable("TALLYROLL_STORE")
                              : QStringLiteral("file"));
    const QString refused = service.publish(QDBusConnection::sessionBus());
    if (!refused.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(refused));
        return 1;
    }
    // Never outlives a test that forgot it.
    QTimer::singleShot(60000, &application, &QCoreApplication::quit);
    return application.exec();
}
