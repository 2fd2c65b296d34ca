/*
 * Asks the kernel over a netlink socket about one interface and picks the up flag and the CAN bit
 * rate out of its binary answer. QueryLink sends the request and hands the received bytes to
 * ParseLinkReport, which checks the message's lengths and type and then descends three nested
 * levels of attributes. Each level is split by Attributes into a table indexed by type, whose
 * entries point into the receive buffer, so the tables must not outlive it. A level that is absent
 * yields an empty table, so the descent needs no separate check for it.
 */
#include "can/LinkReport.h"

#include <linux/can/netlink.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <span>

namespace halbrik::can {
namespace {

// The attributes in a block, by type; later ones of a type win, as the kernel sends each once.
struct Attribute {
    const unsigned char* data = nullptr;
    size_t length = 0;
};

// Sorts attributes of types 0 to N - 1 into the table and passes over higher types, so attributes
// from a newer kernel do no harm. A type that is absent keeps null data and length 0. A malformed
// header ends the walk, and what was found before it is kept.
template <size_t N>
std::array<Attribute, N> Attributes(std::span<const unsigned char> block) {
    std::array<Attribute, N> found{};
    while (block.size() >= sizeof(nlattr)) {
        nlattr header;
        std::memcpy(&header, block.data(), sizeof header);
        // A length below the header's own would make the payload length wrap around, and a length
        // of 0 would keep the loop in place.
        if (header.nla_len < sizeof header || header.nla_len > block.size()) break;
        // The kernel may set the nested and byte-order flags in the type's top bits; without the
        // mask such a type would fall outside the table.
        const unsigned type = header.nla_type & NLA_TYPE_MASK;
        if (type < N) found[type] = {block.data() + NLA_HDRLEN, header.nla_len - size_t{NLA_HDRLEN}};
        // Attributes start on 4-byte boundaries: a length of 7 means 3 bytes of payload and a step
        // of 8. The last one may come without its padding, so a step past the end finishes the
        // walk.
        const size_t step = NLA_ALIGN(header.nla_len);
        if (step >= block.size()) break;
        block = block.subspan(step);
    }
    return found;
}

std::span<const unsigned char> Span(const Attribute& attribute) { return {attribute.data, attribute.length}; }

}  // namespace

std::optional<LinkReport> ParseLinkReport(const void* message, size_t length) {
    const std::span bytes(static_cast<const unsigned char*>(message), length);
    nlmsghdr header;
    if (bytes.size() < NLMSG_HDRLEN + sizeof(ifinfomsg)) return std::nullopt;
    std::memcpy(&header, bytes.data(), sizeof header);
    // The length the message claims must fit the bytes received and cover both fixed headers,
    // since the attribute block is cut by it below.
    if (header.nlmsg_type != RTM_NEWLINK || header.nlmsg_len > bytes.size() ||
        header.nlmsg_len < NLMSG_HDRLEN + sizeof(ifinfomsg)) {
        return std::nullopt;
    }
    ifinfomsg info;
    std::memcpy(&info, bytes.data() + NLMSG_HDRLEN, sizeof info);

    LinkReport report;
    report.up = (info.ifi_flags & IFF_UP) != 0;
    const size_t attributesAt = NLMSG_HDRLEN + NLMSG_ALIGN(sizeof(ifinfomsg));
    if (header.nlmsg_len <= attributesAt) return report;
    const auto link = Attributes<IFLA_MAX + 1>(bytes.subspan(attributesAt, header.nlmsg_len - attributesAt));
    const auto linkInfo = Attributes<IFLA_INFO_MAX + 1>(Span(link[IFLA_LINKINFO]));
    const Attribute& kind = linkInfo[IFLA_INFO_KIND];
    // The kind may come with or without its terminating zero. Both "can" forms pass, while "vcan"
    // fails on its first bytes and a longer name on its fourth. The data block is laid out by
    // kind, so it is read only after this match.
    if (kind.length < 3 || std::memcmp(kind.data, "can", 3) != 0 || (kind.length > 3 && kind.data[3] != '\0')) {
        return report;
    }
    const auto can = Attributes<IFLA_CAN_MAX + 1>(Span(linkInfo[IFLA_INFO_DATA]));
    const Attribute& timing = can[IFLA_CAN_BITTIMING];
    if (timing.length >= sizeof(can_bittiming)) {
        can_bittiming bitTiming;
        std::memcpy(&bitTiming, timing.data, sizeof bitTiming);
        // A rate of 0 is left out, so a caller sees it as unknown rather than as a mismatch.
        if (bitTiming.bitrate != 0) report.bitRate = bitTiming.bitrate;
    }
    return report;
}

LinkReport QueryLink(unsigned interfaceIndex, const NetlinkCalls& calls) {
    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return {};
    struct Request {
        nlmsghdr header;
        ifinfomsg info;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = 1;
    request.info.ifi_index = static_cast<int>(interfaceIndex);

    std::optional<LinkReport> report;
    timeval limit{1, 0};  // the kernel answers at once; this only keeps a broken one from hanging us
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ssize_t sent = 0;
    do {
        sent = calls.send(fd, &request, request.header.nlmsg_len, 0);
    } while (sent < 0 && errno == EINTR);
    // A failed or short send skips the wait for an answer and falls through to the close, ending
    // in the default report: not up, no rate.
    if (sent == static_cast<ssize_t>(request.header.nlmsg_len)) {
        alignas(nlmsghdr) std::array<unsigned char, 16384> answer;
        ssize_t got = 0;
        do {
            got = calls.recv(fd, answer.data(), answer.size(), 0);
        } while (got < 0 && errno == EINTR);
        if (got > 0) report = ParseLinkReport(answer.data(), static_cast<size_t>(got));
    }
    close(fd);
    return report.value_or(LinkReport{});
}

}  // namespace halbrik::can
