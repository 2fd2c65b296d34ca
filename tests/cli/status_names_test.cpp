// The reports name each status as the library's header does, with the header's own sentence.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "cli/base/StatusNames.h"

namespace {

TEST(StatusNames, EveryStatusOfTheHeaderHasItsNameAndSentence) {
    std::ifstream header(HALBRIK_HEADER);
    ASSERT_TRUE(header) << HALBRIK_HEADER;
    std::stringstream text;
    text << header.rdbuf();
    const std::string source = text.str();
    const std::regex entry(R"((HALBRIK_[A-Z_]+) = (\d+),?\s*/\* (.*?) \*/)");
    int seen = 0;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), entry); it != std::sregex_iterator(); ++it) {
        const auto status = static_cast<uint16_t>(std::stoi((*it)[2]));
        EXPECT_EQ(cli::StatusName(status), (*it)[1].str());
        EXPECT_EQ(cli::StatusText(status), (*it)[3].str());
        ++seen;
    }
    EXPECT_GT(seen, 0);
    EXPECT_EQ(cli::StatusName(static_cast<uint16_t>(seen)), "status " + std::to_string(seen));
}

TEST(StatusNames, EveryAbortCodeOfCiA301HasItsMeaning) {
    // CiA 301's table of SDO abort codes, whole.
    for (const uint32_t code :
         {0x05030000u, 0x05040000u, 0x05040001u, 0x05040002u, 0x05040003u, 0x05040004u, 0x05040005u, 0x06010000u,
          0x06010001u, 0x06010002u, 0x06020000u, 0x06040041u, 0x06040042u, 0x06040043u, 0x06040047u, 0x06060000u,
          0x06070010u, 0x06070012u, 0x06070013u, 0x06090011u, 0x06090030u, 0x06090031u, 0x06090032u, 0x06090036u,
          0x060A0023u, 0x08000000u, 0x08000020u, 0x08000021u, 0x08000022u, 0x08000023u, 0x08000024u}) {
        const std::string text = cli::AbortText(code);
        EXPECT_GT(text.size(), 13u) << text;  // "0x........ (" and a meaning
        EXPECT_EQ(text.find('('), 11u) << text;
    }
}

TEST(StatusNames, AbortCodesAreWrittenInHexWithTheirMeaningWhereKnown) {
    EXPECT_EQ(cli::AbortText(0x08000022), "0x08000022 (data cannot be transferred or stored because of the present device state)");
    EXPECT_EQ(cli::AbortText(0x12345678), "0x12345678");
}

}  // namespace
