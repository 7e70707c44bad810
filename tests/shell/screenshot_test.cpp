// Screenshot files: named by the second they were taken, never one over another.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/screenshot.h"

// Checks how a screenshot's name is built from a LogTime and a counter, and how SaveScreenshot
// turns such names into paths that are still free. The first test is plain string work. The second
// writes three files with one and the same time into a temporary folder, then reads each back to
// show that no later save touched an earlier one.
TEST(ScreenshotName, IsTheDateAndTimeWithACounterAfterTheFirst) {
    const LogTime time{2026, 3, 7, 9, 5, 1};
    EXPECT_EQ(ScreenshotName(time, 0), "2026-03-07_09-05-01.png");
    EXPECT_EQ(ScreenshotName(time, 2), "2026-03-07_09-05-01_2.png");
    EXPECT_EQ(ScreenshotName(LogTime{1999, 12, 31, 23, 59, 59}, 17), "1999-12-31_23-59-59_17.png");
}

TEST(SaveScreenshot, MakesTheFolderAndNeverOverwritesAFileOfTheSameSecond) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorrel-shots-XXXXXX").string();
    // mkdtemp fills in the X's in place, so the pattern has to be a writable string.
    const std::string dir = mkdtemp(pattern.data());
    const std::string folder = dir + "/vorrel/screenshots";
    const LogTime time{2026, 12, 14, 8, 30, 5};
    const std::vector<std::vector<unsigned char>> shots = {{1, 2, 3}, {4, 5}, {6}};
    std::vector<std::string> paths;
    for (const auto& png : shots) {
        const Result<std::string> saved = SaveScreenshot(folder, time, png);
        ASSERT_TRUE(saved.ok()) << saved.message();
        paths.push_back(saved.value());
    }
    EXPECT_EQ(paths[0], folder + "/2026-12-14_08-30-05.png");
    // The counter skips 1: the plain name counts as the first, so the second file gets _2.
    EXPECT_EQ(paths[1], folder + "/2026-12-14_08-30-05_2.png");
    EXPECT_EQ(paths[2], folder + "/2026-12-14_08-30-05_3.png");
    for (size_t i = 0; i < shots.size(); ++i) {
        std::ifstream in(paths[i], std::ios::binary);
        EXPECT_EQ(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                  shots[i]);
    }

    // A file where the folder should be: reported, nothing written.
    std::ofstream(dir + "/blocked") << "x";
    // A folder can't be made beneath a regular file, so this save has to fail.
    const Result<std::string> blocked = SaveScreenshot(dir + "/blocked/screenshots", time, shots[0]);
    EXPECT_FALSE(blocked.ok());
    EXPECT_FALSE(blocked.message().empty());
    std::filesystem::remove_all(dir);
}
