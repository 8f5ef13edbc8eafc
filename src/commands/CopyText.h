#pragma once

#include "commands/CommandOutcome.h"
#include "store/Items.h"
#include "support/Error.h"
#include "vba/LocaleProfile.h"

#include <QString>

namespace tally {

// An error as a command's message quotes it: "13 Type mismatch".
QString errorText(const Error& error);

// The item's value rendered through its copy format in the locale, or the
// FormatFailed outcome that says why it could not be.
CommandOutcome copyTextOf(const NumberItem& item, const vba::LocaleProfile& locale);

} // namespace tally
