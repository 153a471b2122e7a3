#pragma once

#include "settings_record.h"

namespace k5w::sim {

// The mouse's block as it leaves the factory: the tool's defaults in every interpreted field and
// a fixed pattern in the bytes the tool only keeps.
ConfigBlock FactoryBlock();

}  // namespace k5w::sim
