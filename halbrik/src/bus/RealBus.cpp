/*
 * Picks the transport for a slot's bus setting and can wrap it in a logging one. Ownership passes
 * to the caller in both cases, and opening errors come back as a status beside the transport.
 */
#include "bus/RealBus.h"

#include "Halbrik.h"
#include "can/BitRate.h"
#include "can/LoggingTransport.h"
#include "can/SocketCanOpener.h"
#include "can/SocketcandTransport.h"
#include "can/SystemIoWait.h"

namespace halbrik::bus {

can::OpenedBus OpenRealBus(const config::BusSetting& setting, uint8_t bitRateCode) {
    if (bitRateCode >= can::kBitRates.size()) return {HALBRIK_BAD_BIT_RATE, nullptr};
    switch (setting.kind) {
    case config::BusSetting::Kind::SocketCan:
        return can::OpenSocketCan(setting.interface, bitRateCode);
    case config::BusSetting::Kind::Socketcand:
        return can::SocketcandTransport::Open(setting.host, setting.port, setting.interface,
                                              std::make_shared<can::SystemIoWait>());
    case config::BusSetting::Kind::Sim:
        break;
    }
    return {HALBRIK_BAD_BUS_SETTING, nullptr};
}

std::unique_ptr<can::ICanTransport> WithTrafficLog(std::unique_ptr<can::ICanTransport> transport,
                                                   const std::string& logPath, const std::string& interface) {
    // A null transport is handed back as it is, never wrapped.
    if (logPath.empty() || !transport) return transport;
    auto log = can::TrafficLog::ForPath(logPath);
    // A log that cannot be opened does not stop the bus: its frames simply go unlogged.
    if (!log->IsOpen()) return transport;
    return std::make_unique<can::LoggingTransport>(std::move(transport), std::move(log), interface);
}

}  // namespace halbrik::bus
