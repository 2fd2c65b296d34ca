#include "cli/plan/ObjectDumpReading.h"

#include "cli/base/Hex.h"
#include "cli/base/PdoAddress.h"
#include "cli/base/StandardObjects.h"
#include "cli/base/StatusNames.h"
#include "cli/dcf/PdoRange.h"

namespace cli {

namespace {

std::string Where(const dcf::FileSubIndex& sub) {
    std::string text = Hex(sub.address.index) + " sub-index " + std::to_string(sub.address.sub);
    return sub.name.empty() ? text : text + " (" + sub.name + ")";
}

}  // namespace

bool DumpReads(const dcf::FileSubIndex& sub) {
    if (!sub.dataType || *sub.dataType == DataType::Domain || sub.objectType == dcf::object_type::kDomain) return false;
    if (sub.access && !IsReadable(*sub.access)) return false;
    const auto pdo = PdoRecordOf(sub.address.index);
    return !(pdo && pdo->record == PdoRecordKind::Communication && sub.address.sub == dcf::kReservedCommunicationSub);
}

ObjectDumpReading ReadObjectsForDump(ICliLibrary& library, IConsole& console, const BusSettings& bus, uint8_t node,
                                     const dcf::DeviceFile& eds) {
    ObjectDumpReading reading;
    reading.node = node;
    // An object the device lacks has none of its sub-indices: they are not asked for.
    std::optional<uint16_t> lacking;
    std::string lackingWhy;
    for (const auto& [address, sub] : eds.subIndices) {
        if (!DumpReads(sub)) continue;
        if (lacking == address.index) {
            reading.unread.push_back({address, sub.name, lackingWhy});
            continue;
        }
        if (console.Interrupted()) {
            reading.error = Error::Plain(ErrorKind::Interrupted, "read", "interrupted; nothing was written");
            break;
        }
        console.Progress("node " + std::to_string(node) + ": read " + Hex(address.index) + " sub-index " +
                         std::to_string(address.sub));
        std::vector<uint8_t> bytes;
        uint32_t abortCode = 0;
        const uint16_t s = library.Upload(bus.slot, node, address, bytes, kMaxValueSize, abortCode);
        if (s != status::kOk) {
            // The device's own answer leaves this one out; silence or a lost bus ends the reading.
            if (abortCode == 0) {
                reading.error = Error::FromCall("read", s, abortCode, Where(sub) + " could not be read");
                break;
            }
            reading.unread.push_back({address, sub.name, Describe(s, abortCode)});
            if (abortCode == abort_code::kNoObject) {
                lacking = address.index;
                lackingWhy = reading.unread.back().why;
            }
            continue;
        }
        auto value = TypedValue::Decode(*sub.dataType, std::move(bytes));
        if (auto* why = std::get_if<std::string>(&value)) {
            reading.unread.push_back({address, sub.name, "the device sent " + *why});
            continue;
        }
        reading.values.emplace(address, std::get<TypedValue>(std::move(value)));
    }
    console.Progress("");
    return reading;
}

}  // namespace cli
