// The one way a failed command is reported to the operator.
#pragma once

#include <cstdint>
#include <string>

class IControls;

// Failure messages, one per command; "%d" stands for the status.
namespace failure {
inline constexpr const char* kInitMaster = "Initial Error, = %d";
inline constexpr const char* kShutdown = "Shutdown Error, = %d";
inline constexpr const char* kAddNode = "AddNode Error, = %d";
inline constexpr const char* kRemoveNode = "RemoveNode Error, = %d";
inline constexpr const char* kInstallPdo = "InstallPDO Error, = %d";
inline constexpr const char* kRemovePdo = "RemovePDO Error, = %d";
inline constexpr const char* kDynamicPdo = "DynamicPDO Error, = %d";
inline constexpr const char* kChangePdoId = "ChangePDOID Error, = %d";
inline constexpr const char* kSetTxType = "PDOTxType Error, = %d";
inline constexpr const char* kSetUseEntry = "PDOUseEntr Error, = %d";
inline constexpr const char* kSetEventTimer = "PDOEventTimer Error, = %d";
}  // namespace failure

// The text of the last failure message, reused for every message.
extern std::string errorText;

// Formats the message with the status as an unsigned decimal and shows it in a modal box with the
// caption "Error".
void ReportFailure(IControls& controls, const char* message, uint16_t status);

// Shows "<label> must be 0 to 255" in the same box, for a field whose value the library's 8-bit
// argument cannot carry.
void ReportNotAByte(IControls& controls, const char* label);
