// A value's bytes as the reports show it, by its CiA 301 type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace cli {

// "UNSIGNED16", "VISIBLE_STRING"; "0x0040" for a type code the program does not know.
std::string TypeName(uint16_t dataType);
// For people: integers in decimal (in hexadecimal with `hex`), reals as decimals, strings quoted,
// an OCTET_STRING as hexadecimal bytes.
std::string ValueText(uint16_t dataType, const std::vector<uint8_t>& bytes, bool hex = false);
// For JSON: numbers for integers and reals, true or false for BOOLEAN, strings for strings (an
// OCTET_STRING or an unknown type as hexadecimal).
nlohmann::ordered_json ValueJson(uint16_t dataType, const std::vector<uint8_t>& bytes);

}  // namespace cli
