// A CiA 306 device file (an EDS, or a DCF: an EDS with the configured values filled in) as the
// commissioning program reads it: the device's identity, the names of its objects, every
// sub-index it describes, its PDO records with the value each sub-index is to hold, and its
// sections as written.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/base/ObjectAddress.h"
#include "cli/dcf/FileError.h"
#include "cli/dcf/FileSubIndex.h"
#include "cli/dcf/IniSections.h"
#include "cli/dcf/PdoRecords.h"

namespace cli::dcf {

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

}  // namespace cli::dcf
