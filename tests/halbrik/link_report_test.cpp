// The interface report read over rtnetlink: the bit rate of a CAN controller, none of vcan.
#include <gtest/gtest.h>

#include <linux/can/netlink.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "can/LinkReport.h"

using halbrik::can::ParseLinkReport;

namespace {

using Bytes = std::vector<unsigned char>;

// The length field counts the header and payload but not the padding, while the bytes returned are
// padded so that the next attribute starts aligned. Text("can0") has 5 payload bytes, so the
// length says 9 and the vector holds 12. A nested attribute is built by passing finished
// attributes as the payload.
Bytes Attribute(uint16_t type, const Bytes& payload) {
    nlattr header{static_cast<uint16_t>(NLA_HDRLEN + payload.size()), type};
    Bytes out(NLA_HDRLEN, 0);
    std::memcpy(out.data(), &header, sizeof header);
    out.insert(out.end(), payload.begin(), payload.end());
    out.resize(NLA_ALIGN(out.size()), 0);
    return out;
}

// The extra byte is the terminating NUL, which belongs to the payload of a netlink string; "can"
// therefore takes 4 bytes.
Bytes Text(const std::string& text) { return Bytes(text.c_str(), text.c_str() + text.size() + 1); }

Bytes Timing(uint32_t bitRate) {
    can_bittiming timing{};
    timing.bitrate = bitRate;
    timing.sample_point = 875;
    Bytes out(sizeof timing);
    std::memcpy(out.data(), &timing, sizeof timing);
    return out;
}

// Each part must already be padded, as Attribute leaves it, because nothing is inserted between
// them.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The flags are the interface's, such as IFF_UP, and go into ifinfomsg; the netlink header's own
// flags stay zero. The total length has to cover both headers and the attributes: with no
// attributes it is 16 + 16 = 32.
Bytes Message(uint16_t type, unsigned flags, const Bytes& attributes) {
    nlmsghdr header{};
    header.nlmsg_len = static_cast<uint32_t>(NLMSG_HDRLEN + NLMSG_ALIGN(sizeof(ifinfomsg)) + attributes.size());
    header.nlmsg_type = type;
    ifinfomsg info{};
    info.ifi_index = 7;
    info.ifi_flags = flags;
    Bytes out(NLMSG_HDRLEN + NLMSG_ALIGN(sizeof(ifinfomsg)), 0);
    std::memcpy(out.data(), &header, sizeof header);
    std::memcpy(out.data() + NLMSG_HDRLEN, &info, sizeof info);
    out.insert(out.end(), attributes.begin(), attributes.end());
    return out;
}

// The rate sits three levels down, in IFLA_LINKINFO, IFLA_INFO_DATA and IFLA_CAN_BITTIMING, so a
// parser has to descend through each to find it.
Bytes CanLink(unsigned flags, uint32_t bitRate) {
    return Message(RTM_NEWLINK, flags,
                   Join({Attribute(IFLA_IFNAME, Text("can0")),
                         Attribute(IFLA_LINKINFO, Join({Attribute(IFLA_INFO_KIND, Text("can")),
                                                        Attribute(IFLA_INFO_DATA, Attribute(IFLA_CAN_BITTIMING,
                                                                                            Timing(bitRate)))}))}));
}

TEST(LinkReport, ReadsTheBitRateOfACanController) {
    const Bytes up = CanLink(IFF_UP, 250000);
    const auto report = ParseLinkReport(up.data(), up.size());
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->up);
    EXPECT_EQ(report->bitRate, 250000u);

    // The message still carries a rate, so only the missing IFF_UP can make this link down.
    const Bytes down = CanLink(0, 125000);
    EXPECT_FALSE(ParseLinkReport(down.data(), down.size())->up);
}

// The rate is absent in two ways: vcan sends no IFLA_INFO_DATA at all, while the second link sends
// a bit timing whose rate is 0. Both must come out as nullopt, never as a rate of 0.
TEST(LinkReport, VcanAndUnconfiguredControllersReportNoRate) {
    const Bytes vcan = Message(RTM_NEWLINK, IFF_UP,
                               Attribute(IFLA_LINKINFO, Attribute(IFLA_INFO_KIND, Text("vcan"))));
    EXPECT_EQ(ParseLinkReport(vcan.data(), vcan.size())->bitRate, std::nullopt);
    const Bytes unset = CanLink(IFF_UP, 0);
    EXPECT_EQ(ParseLinkReport(unset.data(), unset.size())->bitRate, std::nullopt);
}

TEST(LinkReport, BrokenAnswersAreNoReport) {
    const Bytes error = Message(NLMSG_ERROR, 0, {});
    EXPECT_FALSE(ParseLinkReport(error.data(), error.size()).has_value());
    const Bytes whole = CanLink(IFF_UP, 250000);
    // Ten bytes do not even hold the 16-byte netlink header, although the length inside it claims
    // the whole message.
    EXPECT_FALSE(ParseLinkReport(whole.data(), 10).has_value());
    // An attribute claiming more than the message holds ends the reading, without a rate.
    Bytes lying = whole;
    nlattr first;
    // Offset 32, just past the two fixed headers, is where the interface name's attribute begins.
    const size_t at = NLMSG_HDRLEN + NLMSG_ALIGN(sizeof(ifinfomsg));
    std::memcpy(&first, lying.data() + at, sizeof first);
    // 0xFFF0 is 65520, far beyond the end of the message. The damaged attribute comes before
    // IFLA_LINKINFO, so the intact rate behind it must not be reached; the fixed headers are
    // whole, so there is still a report.
    first.nla_len = 0xFFF0;
    std::memcpy(lying.data() + at, &first, sizeof first);
    const auto report = ParseLinkReport(lying.data(), lying.size());
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->bitRate, std::nullopt);
}

// The kernel's own answer: loopback is up and has no bit timing.
TEST(LinkReport, TheKernelReportsLoopback) {
    const auto report = halbrik::can::QueryLink(if_nametoindex("lo"));
    EXPECT_TRUE(report.up);
    EXPECT_EQ(report.bitRate, std::nullopt);
}

// Socket calls that fail the first `failures` times with `error`, then go through.
int failures = 0;
int error = 0;
// Counts down one failure per call and sets errno as the real call would. With failures at 2, the
// first two calls fail and the third goes through.
bool FailsNow() {
    if (failures == 0) return false;
    --failures;
    errno = error;
    return true;
}
ssize_t FailingSend(int fd, const void* data, size_t length, int flags) {
    return FailsNow() ? -1 : send(fd, data, length, flags);
}
ssize_t FailingRecv(int fd, void* data, size_t length, int flags) {
    return FailsNow() ? -1 : recv(fd, data, length, flags);
}

TEST(LinkReport, ASignalDuringTheQueryIsRetriedAndAFailureIsNeverUp) {
    // The flag onReceive chooses which of the two calls fails; the other keeps its default. The
    // expected result depends on the error: EINTR must be retried however often it comes here,
    // other errors end the query as not up.
    struct Case {
        const char* name;
        bool onReceive;
        int failures;
        int error;
        bool up;
    };
    const Case cases[] = {
        {"interrupted send", false, 2, EINTR, true},
        {"interrupted receive", true, 3, EINTR, true},
        {"failed send", false, 1, ENOBUFS, false},
        {"failed receive", true, 1, EAGAIN, false},  // SO_RCVTIMEO ran out
    };
    for (const Case& c : cases) {
        failures = c.failures;
        error = c.error;
        // A new set for each case, so that a replacement made for one case does not carry over to
        // the next.
        halbrik::can::NetlinkCalls calls;
        if (c.onReceive) {
            calls.recv = FailingRecv;
        } else {
            calls.send = FailingSend;
        }
        const auto report = halbrik::can::QueryLink(if_nametoindex("lo"), calls);
        EXPECT_EQ(report.up, c.up) << c.name;
        EXPECT_EQ(report.bitRate, std::nullopt) << c.name;
    }
    // A query that gave up before using its failures would leave some behind for later calls
    // through these functions.
    failures = 0;
    // An interface that does not exist is not up either.
    EXPECT_FALSE(halbrik::can::QueryLink(0x7FFFFFF0u).up);
}

}  // namespace
