// The program's files: only a regular file is read or written, and nothing else can hold the
// program up, whatever took the name after an earlier check of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "cli/files/RegularFile.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using cli::files::Fault;
using cli::files::ReadRegularFile;
using cli::files::WriteRegularFile;

class RegularFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("regular_file_test_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string PathOf(const char* name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

TEST_F(RegularFile, WritesReplacingWhatWasThereAndReadsItBack) {
    const std::string path = PathOf("out.dcf");
    std::ofstream(path, std::ios::binary) << std::string(5000, 'x');
    ASSERT_EQ(WriteRegularFile(path, "[FileInfo]\r\n").fault, Fault::None);
    const cli::files::FileRead read = ReadRegularFile(path, 100);
    EXPECT_EQ(read.fault, Fault::None);
    EXPECT_EQ(read.text, "[FileInfo]\r\n");
}

TEST_F(RegularFile, RefusesWhatIsMissingTooLargeOrAFolder) {
    EXPECT_EQ(ReadRegularFile(PathOf("missing.eds"), 100).fault, Fault::Missing);
    EXPECT_EQ(WriteRegularFile(PathOf("no/such/folder.dcf"), "x").fault, Fault::Missing);
    const std::string big = PathOf("big.eds");
    std::ofstream(big, std::ios::binary) << std::string(101, 'x');
    EXPECT_EQ(ReadRegularFile(big, 100).fault, Fault::TooLarge);
    EXPECT_EQ(ReadRegularFile(big, 101).text.size(), 101u);
    const std::string sub = PathOf("folder.dcf");
    std::filesystem::create_directory(sub);
    EXPECT_NE(ReadRegularFile(sub, 100).fault, Fault::None);
    EXPECT_NE(WriteRegularFile(sub, "x").fault, Fault::None);
}

#ifndef _WIN32
// As if a FIFO had been swapped in after the name was checked: the opened file is refused, with
// or without a peer at its other end, and no text goes into it.
TEST_F(RegularFile, AFifoIsRefusedWithoutWaitingForItsPeer) {
    const std::string fifo = PathOf("swapped.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(WriteRegularFile(fifo, "[FileInfo]\n").fault, Fault::NotRegular);
    EXPECT_EQ(ReadRegularFile(fifo, 100).fault, Fault::NotRegular);

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(WriteRegularFile(fifo, "[FileInfo]\n").fault, Fault::NotRegular);
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "text went into the FIFO";
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(ReadRegularFile(fifo, 100).fault, Fault::NotRegular);
    ::close(writer);
    ::close(reader);
}
#endif

}  // namespace
