// Compiled with the plan layer's include folder only: the plan stands on base, so this builds.
#include "cli/base/PdoAddress.h"
#include "cli/plan/NodePlan.h"
