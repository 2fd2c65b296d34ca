// What every handler of the dialog works with: its controls, the master library and the context.
#pragma once

#include "IControls.h"
#include "IMasterLibrary.h"
#include "MasterContext.h"

struct DialogEnv {
    IControls& controls;
    IMasterLibrary& library;
    MasterContext& context;
};
