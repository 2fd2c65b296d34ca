// Splits what a socketcand server sends into its `< … >` elements, however the bytes arrive:
// an element cut across reads, several in one read, bytes between elements.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "can/CanFrame.h"

namespace halbrik::can {

struct SocketcandEvent {
    enum class Kind : uint8_t {
        Hi,     // the server's greeting
        Ok,     // the last command was taken
        Error,  // `< error … >`: the last command was refused
        Frame,  // a standard-ID data frame from the bus
        Other,  // anything else, including a frame the master does not read (29-bit, malformed)
    };
    Kind kind = Kind::Other;
    CanFrame frame;
};

class SocketcandParser {
public:
    void Feed(std::string_view bytes);
    // The oldest complete element; false when none is complete yet.
    bool Next(SocketcandEvent& event);
    // Complete elements not yet taken.
    size_t Queued() const { return events_.size(); }

private:
    static SocketcandEvent Parse(std::string_view element);

    std::string partial_;  // an element begun but not yet closed
    bool inElement_ = false;
    std::deque<SocketcandEvent> events_;
};

}  // namespace halbrik::can
