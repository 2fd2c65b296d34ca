// A FIFO where dump is to write or apply is to read: refused at once with status 2 before the
// master starts, so nothing blocks the program and no signal has to end it.
#include <sys/stat.h>

#include "CliProgramFixture.h"

namespace {

class FifoInPlaceOfAFile : public CliProgramTest {
protected:
    std::string Fifo(const char* name) const {
        const std::string path = (folder / name).string();
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }
};

TEST_F(FifoInPlaceOfAFile, AFifoIsRefusedBeforeTheMasterStarts) {
    const std::string fifo = Fifo("out.fifo");
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"dump", "1", "-o", fifo}, "-o " + fifo + ": exists and is not a regular file"},
        {{"--json", "dump", "1", "-o", fifo}, "-o " + fifo + ": exists and is not a regular file"},
        {{"apply", fifo, "1"}, fifo + ": not a regular file"},
        {{"show", "1", "--eds", fifo}, fifo + ": not a regular file"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Run(kSimulated, c.args);
        EXPECT_EQ(run.exitStatus, 2) << Shown(run);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    }
}

}  // namespace
