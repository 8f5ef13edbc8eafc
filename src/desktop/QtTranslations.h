#pragma once

class QCoreApplication;

namespace tally::desktop {

// Qt's own Russian texts (qtbase_ru from Qt's translations folder), so that
// the standard buttons and dialogs speak the program's language whatever
// the user's locale: "ОК", "Отмена", "Повторить" where Qt would say "OK",
// "Cancel", "Retry". Returns false when the translation is not installed; the buttons
// then stay in English.
bool installQtRussian(QCoreApplication& application);

} // namespace tally::desktop
