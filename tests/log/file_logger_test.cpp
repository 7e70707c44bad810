// The log file: rotation, line formats, and the failure paths that must never stop the game.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "log/file_logger.h"
#include "log/local_time.h"

namespace fs = std::filesystem;

namespace {
// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// text comparison and not as an exception.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each test works in a scratch folder that stands in for the run folder.
class FileLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        original_ = fs::current_path();
        // A folder of its own (mkdtemp): suites of two checkouts may run at once on one machine.
        std::string pattern =
            (fs::temp_directory_path() /
             ("vorrel-log-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-XXXXXX"))
                .string();
        scratch_ = mkdtemp(pattern.data());
        fs::create_directories(scratch_ / "vorrel/logs");
        fs::current_path(scratch_);
        const LogTime fixed{2025, 3, 5, 9, 7, 3};
        setLogTimeOverride(&fixed);
    }
    void TearDown() override {
        FileLogger::closeLogger();
        FileLogger::loggerFile.clear();
        setLogTimeOverride(nullptr);
        fs::current_path(original_);
        fs::remove_all(scratch_);
    }
    fs::path original_, scratch_;
};
}  // namespace

// The time prefix is added once per call, not once per line: the text after the embedded newline
// has none, and an empty message still gets a prefixed line.
TEST_F(FileLoggerTest, WritesBannersCreationLineAndMessagesWithUnpaddedFields) {
    FileLogger::openLogger();
    FileLogger::logToFile("Trying to initialize OpenAL context...");
    FileLogger::logToFile("Loaded textures summary: 41/42\n!!! Failed to load some textures?");
    FileLogger::logToFile("");
    FileLogger::closeLogger();
    EXPECT_EQ(readFile("vorrel/logs/latest.txt"),
              "====* [Vorrel Logs Start] *====\n"
              "Log created at: 5-3-2025 : 9:7:3\n"
              "[5-3-2025 at 9:7:3]: Trying to initialize OpenAL context...\n"
              "[5-3-2025 at 9:7:3]: Loaded textures summary: 41/42\n"
              "!!! Failed to load some textures?\n"
              "[5-3-2025 at 9:7:3]: \n"
              "====* [Vorrel Logs End] *====\n");
}

TEST_F(FileLoggerTest, TwoDigitFieldsAndLateInTheYear) {
    const LogTime late{2026, 12, 31, 23, 59, 58};
    // Replaces the fixture's time before the log is opened, because the creation line is stamped
    // during openLogger.
    setLogTimeOverride(&late);
    FileLogger::openLogger();
    FileLogger::logToFile("x");
    FileLogger::closeLogger();
    const std::string text = readFile("vorrel/logs/latest.txt");
    EXPECT_NE(text.find("Log created at: 31-12-2026 : 23:59:58\n"), std::string::npos);
    EXPECT_NE(text.find("[31-12-2026 at 23:59:58]: x\n"), std::string::npos);
}

TEST_F(FileLoggerTest, RotatesThePreviousLogToTheFirstFreeArchiveNumber) {
    // First run: nothing to rotate.
    FileLogger::openLogger();
    FileLogger::logToFile("run one");
    FileLogger::closeLogger();
    EXPECT_FALSE(fs::exists("vorrel/logs/log_0.txt"));

    // Second run: run one becomes archive 0.
    FileLogger::openLogger();
    FileLogger::closeLogger();
    ASSERT_TRUE(fs::exists("vorrel/logs/log_0.txt"));
    EXPECT_NE(readFile("vorrel/logs/log_0.txt").find("run one"), std::string::npos);

    // With archives 0, 1 and 3 present the gap at 2 is filled.
    std::ofstream("vorrel/logs/log_1.txt") << "one";
    std::ofstream("vorrel/logs/log_3.txt") << "three";
    // Each temporary stream closes at the end of its statement, so the text is on disk before
    // openLogger moves the file.
    std::ofstream("vorrel/logs/latest.txt", std::ios::trunc) << "previous";
    FileLogger::openLogger();
    FileLogger::closeLogger();
    EXPECT_EQ(readFile("vorrel/logs/log_2.txt"), "previous");
    EXPECT_EQ(readFile("vorrel/logs/log_3.txt"), "three");
    // rfind with position 0 can only match at the very start, which makes this a starts-with
    // check.
    EXPECT_EQ(readFile("vorrel/logs/latest.txt").rfind("====* [Vorrel Logs Start] *====", 0), 0u);
}

TEST_F(FileLoggerTest, MissingFolderWritesNothingAndNeverFails) {
    fs::remove_all("vorrel/logs");
    FileLogger::openLogger();
    FileLogger::logToFile("lost");
    FileLogger::closeLogger();
    FileLogger::closeLogger();  // closing twice is harmless
    EXPECT_FALSE(fs::exists("vorrel/logs"));
    EXPECT_TRUE(fs::is_empty(scratch_ / "vorrel"));
}

TEST_F(FileLoggerTest, WritesAfterCloseAreDiscardedAndCloseTwiceAddsNoSecondBanner) {
    FileLogger::openLogger();
    FileLogger::closeLogger();
    FileLogger::logToFile("after close");
    FileLogger::closeLogger();
    const std::string text = readFile("vorrel/logs/latest.txt");
    EXPECT_EQ(text.find("after close"), std::string::npos);
    // The first and last match coincide only when the word does not occur twice.
    EXPECT_EQ(text.find("End"), text.rfind("End"));
}

// readFile opens the file separately while the logger still holds it, so it sees only what has
// been flushed. TearDown does the closing.
TEST_F(FileLoggerTest, BannerIsOnDiskBeforeCloseButMessagesMayWait) {
    FileLogger::openLogger();
    // The start banner is flushed at once, so even a crash right after start leaves it.
    EXPECT_EQ(readFile("vorrel/logs/latest.txt").rfind("====* [Vorrel Logs Start] *====\n", 0), 0u);
}
