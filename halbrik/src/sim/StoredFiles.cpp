#include "StoredFiles.h"

#include <cstdio>
#include <utility>

#include "file/RegularFile.h"

namespace halbrik::sim {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

void ToStandardError(const std::string& message) { std::fprintf(stderr, "halbrik: %s\n", message.c_str()); }

}  // namespace

StoredFiles::StoredFiles(std::string folder, uint8_t slot, Warn warn)
    : folder_(std::move(folder)), slot_(slot), warn_(warn ? std::move(warn) : Warn(ToStandardError)) {}

std::optional<StoredFiles> StoredFiles::ForSlot(uint8_t slot, const config::ConfigEnvironment& environment,
                                                Warn warn) {
    const auto state = environment.StateFolder();
    if (!state) return std::nullopt;
    return StoredFiles(*state + kSeparator + "orvandel" + kSeparator + "sim", slot, std::move(warn));
}

std::string StoredFiles::PathOf(uint8_t node) const {
    return folder_ + kSeparator + "slot" + std::to_string(slot_) + "-node" + std::to_string(node) + ".stored";
}

std::optional<StoredEntries> StoredFiles::Load(uint8_t node) const {
    // Not through a link: saving could not replace it, nor "load" remove it.
    const file::ReadFile read = file::ReadRegularFile(PathOf(node), kMaxStoredText, file::Links::Refuse);
    switch (read.status) {
        case file::ReadStatus::Missing: return std::nullopt;
        case file::ReadStatus::Refused:
            Refused(node, "not a regular file of at most 64 KiB that can be read, or a link");
            return std::nullopt;
        case file::ReadStatus::Read: break;
    }
    auto entries = ParseStored(read.text);
    if (!entries) Refused(node, "a line is not of the form IIII.S=HEX, or names a sub-index twice");
    return entries;
}

void StoredFiles::Keep(uint8_t node, const StoredEntries& entries) const {
    if (!file::ReplaceRegularFile(PathOf(node), FormatStored(entries)))
        warn_("could not keep what node " + std::to_string(node) + " stored in " + PathOf(node));
}

void StoredFiles::Forget(uint8_t node) const {
    if (!file::RemoveRegularFile(PathOf(node)))
        warn_("could not remove what node " + std::to_string(node) + " stored, " + PathOf(node));
}

void StoredFiles::Refused(uint8_t node, const std::string& why) const {
    warn_("passed over " + PathOf(node) + " (" + why + "): node " + std::to_string(node) +
          " starts from its defaults");
}

}  // namespace halbrik::sim
