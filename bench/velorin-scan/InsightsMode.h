#pragma once

#include <string>

#include "Tarnwick/insights/LastUsedProvider.h"
#include "Tarnwick/model/ScanTree.h"

namespace VelorinScan {

// velorin-scan --insights [--home DIR]: one insights pass over the tree with the bundled rules, the
// default settings and the Linux folder table of `home`; prints the lists as the default include
// sets leave them, then one "insights" summary line.
void printInsights(const Tarnwick::ScanTree& tree, const std::string& home,
                   const Tarnwick::LastUsedProvider& lastUsed);

} // namespace VelorinScan
