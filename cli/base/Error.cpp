#include "cli/base/Error.h"

#include "cli/base/StatusNames.h"

namespace cli {

Error Error::FromCall(std::string step, uint16_t status, uint32_t abortCode, const std::string& what) {
    return Error{ErrorKind::Library, std::move(step), status, abortCode, what + ": " + Describe(status, abortCode)};
}

}  // namespace cli
