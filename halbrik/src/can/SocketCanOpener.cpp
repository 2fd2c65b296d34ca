#include "can/SocketCanOpener.h"

#include <linux/can.h>
#include <linux/can/error.h>
#include <linux/can/raw.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Halbrik.h"
#include "can/BitRate.h"
#include "can/LinkReport.h"
#include "can/SocketCanTransport.h"
#include "can/SystemIoWait.h"

namespace halbrik::can {
namespace {

OpenedBus Failed(int fd, uint16_t status) {
    if (fd >= 0) close(fd);
    return {status, nullptr};
}

}  // namespace

OpenedBus OpenSocketCan(const std::string& interface, uint8_t bitRateCode) {
    if (bitRateCode >= kBitRates.size()) return {HALBRIK_BAD_BIT_RATE, nullptr};
    // Fails with EAFNOSUPPORT on a kernel without CAN.
    const int fd = socket(PF_CAN, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, CAN_RAW);
    if (fd < 0) return Failed(fd, HALBRIK_BUS_UNAVAILABLE);
    const unsigned index = if_nametoindex(interface.c_str());
    if (index == 0) return Failed(fd, HALBRIK_BUS_UNAVAILABLE);

    // An interface the kernel does not report on is not known to be up.
    const LinkReport link = QueryLink(index);
    if (!link.up) return Failed(fd, HALBRIK_BUS_UNAVAILABLE);
    if (link.bitRate && *link.bitRate != kBitRates[bitRateCode]) return Failed(fd, HALBRIK_BAD_BIT_RATE);

    // Only SDO responses (0x580 to 0x5FF): the master waits for nothing else, and PDO traffic on
    // a busy bus would fill the socket's queue between transfers. A full trace is candump's work.
    const can_filter responses{0x580, (CAN_SFF_MASK & ~0x7Fu) | CAN_EFF_FLAG | CAN_RTR_FLAG};
    const can_err_mask_t errors = CAN_ERR_BUSOFF | CAN_ERR_ACK;
    sockaddr_can address{};
    address.can_family = AF_CAN;
    address.can_ifindex = static_cast<int>(index);
    if (setsockopt(fd, SOL_CAN_RAW, CAN_RAW_FILTER, &responses, sizeof responses) != 0 ||
        setsockopt(fd, SOL_CAN_RAW, CAN_RAW_ERR_FILTER, &errors, sizeof errors) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return Failed(fd, HALBRIK_BUS_UNAVAILABLE);
    }
    return {HALBRIK_OK, std::make_unique<SocketCanTransport>(fd, std::make_shared<SystemIoWait>())};
}

}  // namespace halbrik::can
