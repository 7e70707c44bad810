// Unmapping a library's resident code pages: they go from the resident set, the library runs on
// (its pages come back from the file), and nothing is released for a name no mapping has.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/library_code.h"

namespace {
// Resident KiB of this process's executable mappings of files whose path contains `name`.
size_t residentCodeKib(const std::string& name) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inMatch = false;
    size_t kib = 0;
    while (std::getline(smaps, line)) {
        const size_t dash = line.find('-');
        if (dash != std::string::npos && line.find_first_not_of("0123456789abcdef") == dash) {
            inMatch = line.find(" r-xp ") != std::string::npos && line.find(name) != std::string::npos;
            continue;
        }
        if (inMatch && line.rfind("Rss:", 0) == 0) kib += std::stoul(line.substr(4));
    }
    return kib;
}

// Runs code of the C++ library, so that its pages are resident.
std::string exercise() {
    std::vector<std::string> words{"cell", "chunk", "world"};
    std::sort(words.rbegin(), words.rend());
    std::ostringstream text;
    for (const std::string& word : words) text << word << ' ' << word.size() << ';';
    return text.str();
}
}  // namespace

TEST(LibraryCode, ResidentCodeOfALibraryGoesAndTheLibraryRunsOn) {
    const std::string expected = exercise();
    const size_t before = residentCodeKib("libstdc++");
    if (before == 0) GTEST_SKIP() << "no resident code of libstdc++ in /proc/self/smaps";
    const size_t released = ReleaseLibraryCode("libstdc++");
    EXPECT_GT(released, 0u);
    EXPECT_LE(released, before * 1024);
    EXPECT_LT(residentCodeKib("libstdc++"), before);
    EXPECT_EQ(exercise(), expected);  // the code came back from the file
    EXPECT_GT(residentCodeKib("libstdc++"), 0u);
}

TEST(LibraryCode, ANameNoMappingHasReleasesNothing) {
    EXPECT_EQ(ReleaseLibraryCode("no-such-library-in-this-process"), 0u);
    EXPECT_EQ(ReleaseLibraryCode(""), 0u);
}
