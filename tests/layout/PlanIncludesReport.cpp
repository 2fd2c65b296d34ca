// Compiled with the plan layer's include folder only: the report stands above the plan, so this
// include must not be found.
#include "cli/report/ApplyReport.h"
