#pragma once
// Process-wide state of the welding driver.
#include "symbrel/SymbrelExport.h"

namespace symbrel {

// Welding runs of the process, from 1: the first run sets the template's scale to 5. Tests reset it.
SYMBREL_EXPORT int& weldingRunCounter();

}  // namespace symbrel
