// One node's SDO server (CiA 301): answers the requests on 0x600 + node from its object
// dictionary, expedited or segmented, one transfer at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "IObjectDictionary.h"
#include "can/CanFrame.h"

namespace halbrik::sdo {

class SdoServer {
public:
    using Sender = std::function<void(const can::CanFrame&)>;

    SdoServer(uint8_t node, IObjectDictionary& dictionary, Sender send);

    // Takes any frame on the bus; only requests to this node are answered.
    void OnFrame(const can::CanFrame& frame);

private:
    enum class State : uint8_t { Idle, Uploading, Downloading };

    void Initiate(const can::CanFrame& request);
    void UploadSegment(const can::CanFrame& request);
    void DownloadSegment(const can::CanFrame& request);
    void Abort(uint32_t code);
    void Reply(uint8_t byte0, uint32_t data);

    uint8_t node_;
    IObjectDictionary& dictionary_;
    Sender send_;
    State state_ = State::Idle;
    uint16_t index_ = 0;
    uint8_t subIndex_ = 0;
    uint8_t toggle_ = 0;
    size_t offset_ = 0;
    uint32_t expected_ = 0;
    std::vector<uint8_t> data_;
};

}  // namespace halbrik::sdo
