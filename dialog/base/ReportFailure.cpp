#include "ReportFailure.h"

#include "IControls.h"

std::string errorText;

void ReportFailure(IControls& controls, const char* message, uint16_t status) {
    errorText = message;
    // The status is unsigned 16 bits, so it reads 0 to 65535 and never negative.
    if (const auto at = errorText.find("%d"); at != std::string::npos)
        errorText.replace(at, 2, std::to_string(unsigned{status}));
    controls.MessageBox(errorText, "Error");
}

void ReportNotAByte(IControls& controls, const char* label) {
    errorText = std::string(label) + " must be 0 to 255";
    controls.MessageBox(errorText, "Error");
}
