/*
 * Switches every control listed in kPdoControlGroup to the same enabled state.
 */
#include "PdoControlGroup.h"

#include "IControls.h"

void EnablePdoControls(IControls& controls, bool on) {
    for (int id : kPdoControlGroup) controls.Enable(id, on);
}
