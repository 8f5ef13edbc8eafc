#pragma once

#include "vba/FormatCompiled.h"
#include "vba/LocaleProfile.h"

namespace tally::vba::fmt {

// Turns a format expression into its compiled form for one locale. Never
// fails: whatever a user types means something, at worst literal text.
// firstDay and firstWeek are already resolved (no "system" value).
CompiledFormat compile(const QString& pattern, const LocaleProfile& locale, int firstDay,
                       int firstWeek);

} // namespace tally::vba::fmt
