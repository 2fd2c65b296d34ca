#include "cli/files/RegularFile.h"

#include "cli/files/OpenFile.h"

namespace cli::files {

namespace {

// True when the step went well; otherwise its fault and words are the result's.
template <class Result>
bool Went(const Step& step, Result& result) {
    if (step.fault == Fault::None) return true;
    result.fault = step.fault;
    result.reason = step.reason;
    return false;
}

}  // namespace

FileRead ReadRegularFile(const std::string& path, size_t limit) {
    FileRead result;
    OpenFile file;
    unsigned long long size = 0;
    if (!Went(file.Open(path, OpenFile::Purpose::Read), result) || !Went(file.Size(size), result)) return result;
    if (size > limit) {
        result.fault = Fault::TooLarge;
        return result;
    }
    // One byte past the bound, so that a file that grew since its size was read still cannot pass.
    result.text.resize(limit + 1);
    size_t got = 0;
    while (got < result.text.size()) {
        size_t n = 0;
        if (!Went(file.Read(result.text.data() + got, result.text.size() - got, n), result)) {
            result.text.clear();
            return result;
        }
        if (n == 0) break;
        got += n;
    }
    result.text.resize(got);
    if (got > limit) {
        result.fault = Fault::TooLarge;
        result.text.clear();
    }
    return result;
}

FileWritten WriteRegularFile(const std::string& path, const std::string& text) {
    FileWritten result;
    OpenFile file;
    if (!Went(file.Open(path, OpenFile::Purpose::Write), result) || !Went(file.Empty(), result)) return result;
    size_t put = 0;
    while (put < text.size()) {
        size_t n = 0;
        if (!Went(file.Write(text.data() + put, text.size() - put, n), result)) return result;
        put += n;
    }
    Went(file.Close(), result);
    return result;
}

}  // namespace cli::files
