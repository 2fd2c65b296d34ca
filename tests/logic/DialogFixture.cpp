/*
 * Reads the visible and enabled flags of the fake controls into one line of text and matches it
 * against three known rows, so a test compares a single string and a mismatch prints what the
 * controls really show.
 */
#include "DialogFixture.h"

#include "dialog/base/PdoControlGroup.h"

std::string StateOf(const FakeControls& c) {
    auto flags = [&](int id) {
        return std::string(c[id].visible ? "V" : "H") + (c[id].enabled ? "E" : "D");
    };
    std::string group;
    bool allOn = true, allOff = true;
    for (int id : kPdoControlGroup) {
        allOn = allOn && c[id].enabled;
        allOff = allOff && !c[id].enabled;
    }
    // A group with some controls on and some off becomes "mixed", which is in none of the rows
    // below, so StateOf returns the description instead.
    group = allOn ? "E" : allOff ? "D" : "mixed";
    // Hidden controls' enabling is not part of the table except for IDC_ADD_NODE.
    auto shown = [&](int id) { return c[id].visible ? flags(id) : std::string("H"); };
    const std::string seen = "slot " + flags(IDC_SLOT) + " baud " + flags(IDC_BAUD) + " node " + flags(IDC_NODE_ID) +
                             " init " + shown(IDC_INIT_MASTER) + " shutdown " + shown(IDC_SHUTDOWN) + " add " +
                             flags(IDC_ADD_NODE) + " remove " + shown(IDC_REMOVE_NODE) + " group " + group;
    if (seen == "slot VE baud VE node VD init VE shutdown H add VD remove H group D") return "Idle";
    if (seen == "slot VD baud VD node VE init H shutdown VE add VE remove H group D") return "MasterReady";
    if (seen == "slot VD baud VD node VD init H shutdown VE add HD remove VE group E") return "NodeAdded";
    return seen;
}
