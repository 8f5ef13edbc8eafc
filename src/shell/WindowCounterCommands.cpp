#include "shell/WindowCounterCommands.h"

#include "mainwindow/MainCommands.h"
#include "mainwindow/NumberList.h"
#include "services/vba/Format.h"
#include "shell/frmMain.h"
#include "store/ItemLookup.h"

namespace tally {

namespace {

QString errorText(const Error& error) {
    return QString::number(error.number) + QLatin1Char(' ') + error.description;
}

} // namespace

WindowCounterCommands::WindowCounterCommands(frmMain& window) : m_window(window) {}

CommandOutcome WindowCounterCommands::copyTextOf(int row) const {
    const NumberItem& item = m_window.items().item(row);
    const Result<QString> text =
        vba::FormatItemValue(item.value, item.copyFormat, vba::LocaleProfile::current());
    if (!text)
        return CommandOutcome::failed(CommandFailure::FormatFailed,
                                      formatFailedMessage(item.name, errorText(text.error())));
    return CommandOutcome::success(text.value());
}

CommandOutcome WindowCounterCommands::selectNamed(const QString& name, int& row) {
    m_window.RefreshTick();
    const ExactNameMatch match = findExactName(m_window.items(), name);
    if (match.count == 0)
        return CommandOutcome::failed(CommandFailure::NoSuchItem, noSuchItemMessage(name));
    if (match.count > 1)
        return CommandOutcome::failed(CommandFailure::AmbiguousName,
                                      ambiguousNameMessage(name, match.count));
    row = match.row;
    m_window.lvNumbers()->selectRow(row);
    return CommandOutcome::success({});
}

CommandOutcome WindowCounterCommands::list() {
    m_window.RefreshTick();
    CommandOutcome outcome;
    const ItemCollection& items = m_window.items();
    for (int row = 0; row < items.count(); ++row) {
        const NumberItem& item = items.item(row);
        outcome.items.append({item.name, item.value, copyTextOf(row).text});
    }
    return outcome;
}

CommandOutcome WindowCounterCommands::get(const QString& name) {
    m_window.RefreshTick();
    const ExactNameMatch match = findExactName(m_window.items(), name);
    if (match.count == 0)
        return CommandOutcome::failed(CommandFailure::NoSuchItem, noSuchItemMessage(name));
    if (match.count > 1)
        return CommandOutcome::failed(CommandFailure::AmbiguousName,
                                      ambiguousNameMessage(name, match.count));
    return copyTextOf(match.row);
}

CommandOutcome WindowCounterCommands::step(const QString& name, StepDirection direction,
                                           bool copy) {
    int row = -1;
    if (CommandOutcome selected = selectNamed(name, row); !selected.ok())
        return selected;
    const MainCommands::StepOutcome stepped =
        m_window.commands().ChangeValueCommand(direction == StepDirection::Up ? +1 : -1, copy);
    if (!stepped.stepped)
        return CommandOutcome::failed(CommandFailure::CannotStep,
                                      cannotStepMessage(name, direction));
    // The row may have moved or gone while a Retry/Cancel box was open.
    const int now = m_window.lvNumbers()->selectedRow();
    CommandOutcome outcome = now >= 0 ? copyTextOf(now) : CommandOutcome::success({});
    if (copy && !stepped.copied)
        return CommandOutcome::failed(CommandFailure::CopyFailed, copyFailedMessage(name));
    if (!stepped.saved)
        return CommandOutcome::failed(CommandFailure::FileFailed,
                                      QStringLiteral("файл данных ") + m_window.DataFilePath() +
                                          QStringLiteral(": не сохранён"));
    return outcome;
}

CommandOutcome WindowCounterCommands::copy(const QString& name) {
    int row = -1;
    if (CommandOutcome selected = selectNamed(name, row); !selected.ok())
        return selected;
    CommandOutcome outcome = copyTextOf(row);
    if (!m_window.commands().CopyValueCommand())
        return outcome.ok()
                   ? CommandOutcome::failed(CommandFailure::CopyFailed, copyFailedMessage(name))
                   : outcome;
    return outcome;
}

CommandOutcome WindowCounterCommands::show() {
    m_window.OpenWindow();
    return CommandOutcome::success({});
}

} // namespace tally
