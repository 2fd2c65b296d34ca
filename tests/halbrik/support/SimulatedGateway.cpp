#include "SimulatedGateway.h"

#include <chrono>

void SimulatedGateway::Handle(const halbrik::can::CanFrame& sent, std::vector<halbrik::can::CanFrame>& replies) {
    port_.Send(sent, port_.Now());
    // The virtual clock runs only while the gateway waits, so waiting costs no real time.
    halbrik::can::CanFrame answer;
    while (port_.Receive(answer, port_.Now() + std::chrono::milliseconds(50)) == halbrik::can::BusResult::Ok)
        replies.push_back(answer);
}
