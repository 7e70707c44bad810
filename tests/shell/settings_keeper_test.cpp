// The run's settings: read once whatever the file holds, written back only after a change.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/settings_keeper.h"

namespace {
// Runs a SettingsKeeper through load, edit and saveIfChanged against real files, and compares the
// bytes on disk through ReadAll and WriteAll. Edits go straight into the object that settings()
// returns, and saveIfChanged has to notice them by itself. Each fixture test works in its own
// temporary folder, which TearDown removes.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so the text is on file before a test
// calls load.
void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class SettingsKeeperTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorrel-keeper-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        // Only dir exists at this point; the vorrel folder and the file are left for each test to
        // create or do without.
        path = dir + "/vorrel/settings.conf";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir, path;
};
}  // namespace

TEST_F(SettingsKeeperTest, NoFileMeansDefaultsAndNothingWrittenUntilAChange) {
    SettingsKeeper keeper;
    EXPECT_TRUE(keeper.load(path).empty());
    EXPECT_EQ(keeper.settings(), Settings{});
    EXPECT_TRUE(keeper.saveIfChanged().ok());
    EXPECT_FALSE(std::filesystem::exists(path)) << "an unchanged run leaves no file behind";

    keeper.settings().mouseSensitivity = 2.0f;
    // The vorrel folder is still missing here, so this save has to create it as well as the file.
    const Status written = keeper.saveIfChanged();
    ASSERT_TRUE(written.ok()) << written.message();
    SettingsKeeper again;
    EXPECT_TRUE(again.load(path).empty());
    EXPECT_EQ(again.settings().mouseSensitivity, 2.0f) << "the change survives a restart";
}

TEST_F(SettingsKeeperTest, ADamagedFileGivesOneProblemPerBadLineKeepsTheGoodOnesAndIsNotRewrittenUnasked) {
    std::filesystem::create_directories(dir + "/vorrel");
    // Two of the four lines are bad: nan is no usable number, and the third line has no equals
    // sign. The unknown future_thing is not counted as a problem, and must outlive a save.
    const std::string text = "field_of_view = nan\nvolume_master = 50\nthis is no setting\nfuture_thing = 3\n";
    WriteAll(path, text);
    SettingsKeeper keeper;
    const std::vector<std::string> problems = keeper.load(path);
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_EQ(keeper.settings().fieldOfView, Settings{}.fieldOfView);
    EXPECT_EQ(keeper.settings().masterVolume, 50);
    EXPECT_TRUE(keeper.saveIfChanged().ok());
    // The whole text is compared, so even a reordered or reformatted line would fail.
    EXPECT_EQ(ReadAll(path), text) << "reading alone never rewrites the player's file";

    keeper.settings().invertMouse = true;
    const Status written = keeper.saveIfChanged();
    ASSERT_TRUE(written.ok()) << written.message();
    const std::string saved = ReadAll(path);
    EXPECT_NE(saved.find("future_thing = 3"), std::string::npos) << saved;
    EXPECT_NE(saved.find("volume_master = 50"), std::string::npos) << saved;
    // Only the changed setting's line changes: the damaged line stays the player's to mend.
    EXPECT_EQ(saved, text + "invert_mouse = true\n");
}

TEST_F(SettingsKeeperTest, AFolderInTheFilesPlaceIsReportedAndTheRunGoesOnWithDefaults) {
    // This makes settings.conf itself a folder, so it can be neither read nor written as a file.
    std::filesystem::create_directories(path);
    SettingsKeeper keeper;
    EXPECT_EQ(keeper.load(path).size(), 1u);
    EXPECT_EQ(keeper.settings(), Settings{});
    keeper.settings().fullscreen = true;
    const Status refused = keeper.saveIfChanged();
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.message().empty());
    EXPECT_TRUE(keeper.settings().fullscreen) << "the run goes on with the change";

    // Once the file can be written, the next save writes what the failed one missed, with nothing
    // changed since.
    std::filesystem::remove(path);
    // A failed save must not count the change as written; otherwise this call would find nothing
    // to do and the file would not exist.
    const Status written = keeper.saveIfChanged();
    EXPECT_TRUE(written.ok()) << written.message();
    EXPECT_NE(ReadAll(path).find("fullscreen = true"), std::string::npos) << ReadAll(path);
}

TEST(SettingsKeeperNoPath, NoFolderIsOneProblemAndNeverAWrite) {
    SettingsKeeper keeper;
    EXPECT_EQ(keeper.load("").size(), 1u);
    keeper.settings().fullscreen = true;
    // Without a path a changed setting still gives ok, so load's one problem is the only report
    // and later saves don't repeat it.
    EXPECT_TRUE(keeper.saveIfChanged().ok());
}
