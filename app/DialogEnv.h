// What every handler of the dialog works with: its controls, the master library and the context.
#pragma once

#include "IControls.h"
#include "master/IMasterLibrary.h"
#include "master_node/MasterContext.h"

struct DialogEnv {
    IControls& controls;
    IMasterLibrary& library;
    MasterContext& context;
};
