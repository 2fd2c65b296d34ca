// Where a slot's simulated devices keep what they stored, so that it outlives the process as a
// real device's non-volatile memory does: one file a node, <state folder>/orvandel/sim/
// slot<S>-node<N>.stored. A file that is missing is nothing stored; one that cannot be read (not
// a regular file, a link, too long) or does not parse is passed over with a warning.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "StoredImage.h"
#include "config/ConfigEnvironment.h"

namespace halbrik::sim {

class StoredFiles {
public:
    using Warn = std::function<void(const std::string& message)>;

    // `folder` holds the files; `warn` gets each warning (by default, a line on standard error).
    StoredFiles(std::string folder, uint8_t slot, Warn warn = {});
    // The slot's files under the user's state folder; nothing when the environment names none.
    static std::optional<StoredFiles> ForSlot(uint8_t slot, const config::ConfigEnvironment& environment,
                                              Warn warn = {});

    std::string PathOf(uint8_t node) const;
    // What the node stored, if anything readable.
    std::optional<StoredEntries> Load(uint8_t node) const;
    void Keep(uint8_t node, const StoredEntries& entries) const;
    void Forget(uint8_t node) const;
    // Says that the file's contents were not taken.
    void Refused(uint8_t node, const std::string& why) const;

private:
    std::string folder_;
    uint8_t slot_;
    Warn warn_;
};

}  // namespace halbrik::sim
