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

TEST(StatusNames, AbortCodesAreWrittenInHexWithTheirMeaningWhereKnown) {
    EXPECT_EQ(cli::AbortText(0x08000022), "0x08000022 (data cannot be transferred or stored because of the present device state)");
    EXPECT_EQ(cli::AbortText(0x12345678), "0x12345678");
}

}  // namespace
