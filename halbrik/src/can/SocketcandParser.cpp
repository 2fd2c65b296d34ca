/*
 * Turns a byte stream into a queue of typed events. Feed gathers the characters between angle
 * brackets across calls, and each closing bracket sends the gathered text through Parse onto the
 * queue, which Next empties in order of arrival. Text that Parse does not recognise still becomes
 * an event, of kind Other, so callers can count and skip it.
 */
#include "can/SocketcandParser.h"

#include <charconv>
#include <vector>

namespace halbrik::can {
namespace {

// An element longer than this is not one socketcand sends; it is dropped unread.
constexpr size_t kLongestElement = 512;

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos) break;
        // The last word has no blank after it; the search then gives npos, which min turns into
        // the end of the text.
        const size_t end = std::min(text.find_first_of(" \t\r\n", start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

// The whole text must be hex digits: a trailing character, a prefix such as 0x or an overflow
// makes it fail.
bool Hex(std::string_view text, uint32_t& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc{} && end == text.data() + text.size();
}

bool IsTime(std::string_view text) {
    const size_t dot = text.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i != dot && (text[i] < '0' || text[i] > '9')) return false;
    }
    return true;
}

}  // namespace

void SocketcandParser::Feed(std::string_view bytes) {
    for (const char c : bytes) {
        if (c == '<') {  // a new element; an unclosed one before it was garbage
            inElement_ = true;
            partial_.clear();
        } else if (!inElement_) {
            continue;
        } else if (c == '>') {
            events_.push_back(Parse(partial_));
            inElement_ = false;
            partial_.clear();
        } else if (partial_.size() < kLongestElement) {
            partial_ += c;
        } else {
            // Leaving the element makes the rest of it count as bytes between elements, up to the
            // next opening bracket. This bounds the memory an unclosed element can take.
            inElement_ = false;
            partial_.clear();
        }
    }
}

bool SocketcandParser::Next(SocketcandEvent& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

SocketcandEvent SocketcandParser::Parse(std::string_view element) {
    const std::vector<std::string_view> words = Words(element);
    SocketcandEvent event;
    if (words.empty()) return event;
    if (words[0] == "hi" && words.size() == 1) event.kind = SocketcandEvent::Kind::Hi;
    if (words[0] == "ok" && words.size() == 1) event.kind = SocketcandEvent::Kind::Ok;
    if (words[0] == "error") event.kind = SocketcandEvent::Kind::Error;
    if (words[0] != "frame" || words.size() < 3 || words.size() > 4) return event;

    // A 29-bit identifier comes with 8 digits; the master reads only 11-bit ones.
    uint32_t id = 0;
    // Each early return from here on leaves the kind at Other, so a half-read frame is not passed
    // on as one.
    if (words[1].size() > 3 || !Hex(words[1], id) || id > 0x7FF || !IsTime(words[2])) return event;
    const std::string_view data = words.size() == 4 ? words[3] : std::string_view{};
    // The data is one run of hex digits, two for each byte: 1122 gives length 2 and bytes 0x11 and
    // 0x22. A frame without data has no fourth word.
    if (data.size() % 2 != 0 || data.size() > 2 * kMaxData) return event;
    CanFrame frame;
    frame.id = id;
    frame.len = static_cast<uint8_t>(data.size() / 2);
    for (uint8_t i = 0; i < frame.len; ++i) {
        uint32_t byte = 0;
        if (!Hex(data.substr(2 * i, 2), byte)) return event;
        frame.data[i] = static_cast<uint8_t>(byte);
    }
    event.kind = SocketcandEvent::Kind::Frame;
    event.frame = frame;
    return event;
}

}  // namespace halbrik::can
