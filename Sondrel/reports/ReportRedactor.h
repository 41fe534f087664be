#pragma once

#include "Tarnwick/support/paths/PathRedactor.h"

namespace Sondrel {

// A redactor for one report: the user's home folder and a fresh random UUID as salt, so that the tokens
// of two reports can never be matched with each other.
Tarnwick::PathRedactor freshReportRedactor();

} // namespace Sondrel
