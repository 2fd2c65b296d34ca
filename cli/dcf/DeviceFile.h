// A CiA 306 device file (an EDS, or a DCF: an EDS with the configured values filled in) as the
// commissioning program reads it: the device's identity, the names of its objects, and its PDO
// communication and mapping records with the value each sub-index is to hold.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/base/ObjectAddress.h"
#include "cli/dcf/FileSubIndex.h"
#include "cli/dcf/IniSections.h"

namespace cli::dcf {

// A value in one of CiA 306's forms once read: a number, or a number plus the node's ID
// (`$NODEID+0x180`, `0x180+$NODEID`). A negative number of a signed type is held as its two's
// complement in the type's size (INTEGER16 -1 as 0xFFFF), so that every number is what is written.
struct Value {
    int64_t number = 0;
    bool plusNodeId = false;

    int64_t For(uint8_t node) const { return plusNodeId ? number + node : number; }
    bool operator==(const Value&) const = default;
};

// One sub-index of a PDO record: the value it is to hold (ParameterValue, or else DefaultValue;
// none when both are empty or missing), the bytes its data type takes, and the line that gave it.
struct SubValue {
    std::optional<Value> value;
    uint8_t size = 4;  // 1, 2 or 4
    int line = 0;
};

// The communication record 0x1400/0x1800 + n - 1 and the mapping record 0x1600/0x1A00 + n - 1 of
// PDO number n, as far as the file gives them. Mapping entries past the count in sub-index 0 are
// left out.
struct PdoRecords {
    uint8_t type = 0;     // 0 RxPDO, 1 TxPDO
    uint16_t number = 0;  // 1 to 512
    std::map<uint8_t, SubValue> communication;  // sub-indices 1 to 6 that have a value
    // Sub-index 0 and entries 1 to its count, when sub-index 0 has a value; sub-index 0 alone when
    // it is 0xFE (SAM-MPDO) or 0xFF (DAM-MPDO), which mark a multiplexed PDO and count nothing.
    std::map<uint8_t, SubValue> mapping;
};

struct DeviceFile {
    std::string path;
    std::optional<uint32_t> vendorNumber;    // [DeviceInfo] VendorNumber
    std::optional<uint32_t> productNumber;   // [DeviceInfo] ProductNumber
    std::optional<uint32_t> revisionNumber;  // [DeviceInfo] RevisionNumber
    // ParameterName of every object and sub-index the file names, by index << 8 | sub-index; an
    // object without sub-indices (a VAR) is named at sub-index 0, and so is one with sub-indices
    // when no section of its own names sub-index 0. A compactly stored object's sub-indices take
    // the names of its [XXXXName] section, else the object's name.
    std::map<uint32_t, std::string> names;
    // The PDOs the file gives a value for, RxPDOs before TxPDOs, each by number.
    std::vector<PdoRecords> pdos;
    // Every sub-index of every object the file describes, by index and sub-index.
    std::map<ObjectAddress, FileSubIndex> subIndices;
    // The file's sections and keys as written, in file order, each with its line.
    std::vector<IniSection> sections;
};

// What is wrong with a file: "FILE:LINE: message", or "FILE: message" when no line is to blame.
struct FileError {
    std::string text;
};

// Reads a file of at most 1 MiB that must be a regular file. Checks the lines' form, the values'
// forms and sizes (CiA 301's types of the PDO records' sub-indices, whatever DataType says), and
// each PDO's mapping (no entry of 0 bits, at most 64 bits mapped, every entry
// up to the count given, no $NODEID in a count or an entry). Unknown sections and keys are skipped;
// CRLF and a UTF-8 byte order mark are read. A `;` starts a comment at a line's start or after a
// space or tab (`DefaultValue=0x180 ; COB-ID`), as configparser-based tools read them. Compact
// storage (CompactSubObj=N, with [XXXXValue] and [XXXXName]) is read for ARRAYs and RECORDs:
// sub-index 0 holds N. Every object's sub-indices are read; a ParameterValue outside the PDO records
// must have a DataType the program knows and read as it (see ReadSubIndices.h), while a
// DefaultValue there is kept as text and read only where it reads. Outside the PDO ranges a
// section or key given twice, or an ObjectType or CompactSubObj that is no number, is passed over;
// within them, and for [DeviceInfo]'s numbers, each is an error.
std::variant<DeviceFile, FileError> ReadDeviceFile(const std::string& path);
// The same on a file's text, for tests; `path` only names it in errors.
std::variant<DeviceFile, FileError> ParseDeviceFile(const std::string& text, const std::string& path);

// One PDO's records with every value taken for `node`, checked: a value must fit its size, and a
// COB-ID must not have bits 11 to 28 set with bit 29 clear. The node is not checked here: any ID
// the caller allows is added.
struct ResolvedPdo {
    uint8_t type = 0;
    uint16_t number = 0;
    std::map<uint8_t, uint32_t> communication;  // sub-index -> value
    std::optional<uint8_t> entries;             // mapping sub-index 0, when the file gives it a count
    std::vector<uint32_t> mapping;              // entries 1 to *entries
    // 0xFE or 0xFF when the file's mapping is a multiplexed PDO's: then `entries` is empty and the
    // mapping is left as the device holds it.
    std::optional<uint8_t> multiplexed;
};
std::variant<std::vector<ResolvedPdo>, FileError> Resolve(const DeviceFile& file, uint8_t node);

}  // namespace cli::dcf
