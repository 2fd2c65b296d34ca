// socketcand's elements however the bytes arrive: cut across reads, several in one, with garbage.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "can/SocketcandParser.h"

using halbrik::can::SocketcandEvent;
using halbrik::can::SocketcandParser;
using Kind = SocketcandEvent::Kind;

namespace {

// Feeds text to the socketcand parser in chosen pieces and compares the events that come out, each
// turned into a short string. Describe gives a frame as its id in at least three hex digits, "#"
// and its data, so id 0x00A with bytes 01 02 is "00A#0102"; other kinds give their name alone. The
// parser lives through all the reads of a case, so an element cut between reads has to be kept
// until its end arrives.
std::string Describe(const SocketcandEvent& event) {
    switch (event.kind) {
    case Kind::Hi: return "hi";
    case Kind::Ok: return "ok";
    case Kind::Error: return "error";
    case Kind::Other: return "other";
    case Kind::Frame: break;
    }
    // A standard frame needs 3 + 1 + 16 characters and the closing null, 21 in all.
    char text[40];
    int used = std::snprintf(text, sizeof text, "%03X#", event.frame.id);
    for (uint8_t i = 0; i < event.frame.len; ++i) {
        used += std::snprintf(text + used, sizeof text - static_cast<size_t>(used), "%02X", event.frame.data[i]);
    }
    return text;
}

struct ParserCase {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> events;
};
void PrintTo(const ParserCase& c, std::ostream* os) { *os << c.name; }

class SocketcandParserTest : public ::testing::TestWithParam<ParserCase> {};

TEST_P(SocketcandParserTest, GivesTheElementsInOrder) {
    SocketcandParser parser;
    std::vector<std::string> events;
    for (const std::string& read : GetParam().reads) {
        parser.Feed(read);
        // Takes out everything that is complete before the next read is fed. Next returning false
        // means that more text is needed, not that the case is over.
        for (SocketcandEvent event; parser.Next(event);) events.push_back(Describe(event));
    }
    EXPECT_EQ(events, GetParam().events);
}

// 602 characters with its brackets, properly closed, so only its length can get it dropped.
const std::string kLong = "<" + std::string(600, 'x') + ">";

// Among the frames given as "other", 800 is one past the highest 11-bit id, 7FF, "123" is half a
// byte short, and 18 hex digits make 9 bytes where a frame holds 8. Dropped text leaves no event
// at all: neither the junk, nor the element cut off by a new "<", nor the overlong one.
INSTANTIATE_TEST_SUITE_P(
    Socketcand, SocketcandParserTest,
    ::testing::Values(
        ParserCase{"Handshake", {"< hi >", "< ok >< ok >"}, {"hi", "ok", "ok"}},
        ParserCase{"FrameCutEverywhere",
                   {"<", " fr", "ame 581 1700000000.000", "123 4B001802", "FF000000", " ", ">"},
                   {"581#4B001802FF000000"}},
        ParserCase{"SeveralInOneRead",
                   {"< frame 581 1.5 60001401 >< frame 7FF 0.000001 >\n< frame 00a 2.0 0102 >"},
                   {"581#60001401", "7FF#", "00A#0102"}},
        ParserCase{"ErrorAndUnknownCommands",
                   {"< error could not open bus >< echo >< >< frame >< ok extra >"},
                   {"error", "other", "other", "other", "other"}},
        ParserCase{"FramesTheMasterDoesNotRead",
                   {"< frame 12345678 1.0 11 >< frame 800 1.0 11 >< frame 581 x 11 >< frame 581 1. 11 >"
                    "< frame 581 1.0 123 >< frame 581 1.0 GG >< frame 581 1.0 112233445566778899 >"
                    "< frame 581 1.0 11 22 >< frame -1 1.0 11 >"},
                   {"other", "other", "other", "other", "other", "other", "other", "other", "other"}},
        ParserCase{"GarbageAroundElements", {"junk< ok >more\r\n", "junk >< hi >"}, {"ok", "hi"}},
        ParserCase{"AnUnclosedElementGivesWayToTheNext", {"< frame 58", "< ok >"}, {"ok"}},
        ParserCase{"AnOverlongElementIsDropped", {kLong + "< ok >"}, {"ok"}}));

}  // namespace
