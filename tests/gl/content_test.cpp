// The content registry with a real GL context: what it logs for complete, missing and corrupt
// asset folders. A spoiled file must take the same path as a missing one and never crash.
#include <vector>

#include "content/vorrel_content.h"
#include "gl/gl_fixture.h"
#include "log/file_logger.h"

namespace {
class ContentTest : public GLContextTest {
protected:
    // Runs the loader in a fresh log and returns the message lines without their time stamps.
    std::vector<std::string> loadAndReadLog(bool expectedResult = true) {
        FileLogger::openLogger();
        EXPECT_EQ(VorrelContent::loadAll(), expectedResult);
        FileLogger::closeLogger();
        FileLogger::loggerFile.clear();
        std::vector<std::string> lines;
        std::istringstream in(readText("vorrel/logs/latest.txt"));
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("====*", 0) == 0 || line.rfind("Log created at: ", 0) == 0) continue;
            const size_t stamp = line.find("]: ");
            lines.push_back(line[0] == '[' && stamp != std::string::npos ? line.substr(stamp + 3) : line);
        }
        return lines;
    }
};

using Lines = std::vector<std::string>;
const Lines kAllLoaded = {"Loaded textures summary: 42/42", "Loaded models summary: 1/1", "Loaded shaders summary: 3/3"};
}  // namespace

TEST_F(ContentTest, EverythingPresentLogsOnlyTheThreeSummaries) {
    ScratchRunFolder run;
    EXPECT_EQ(loadAndReadLog(), kAllLoaded);
    ASSERT_NE(VorrelContent::shaderUniforms, nullptr);
    const ShaderUniforms& u = *VorrelContent::shaderUniforms;
    for (int location : {u.basicModel, u.basicProjection, u.basicView, u.basicColor, u.basicLightOverride,
                         u.basicSkyFactor, u.basicTexture, u.basicSecondTexture, u.basicUsingSecondTexture, u.uiModel,
                         u.uiProjection, u.uiColor, u.tuiModel, u.tuiProjection, u.tuiColor})
        EXPECT_GE(location, 0);
    EXPECT_TRUE(VorrelContent::textures[14].isLoaded());
    EXPECT_FALSE(VorrelContent::textures[15].isLoaded());
    EXPECT_TRUE(VorrelContent::sideTextures[22].isLoaded());
    EXPECT_NE(VorrelContent::models[0].GetMesh(), nullptr);
}

TEST_F(ContentTest, MissingOrCorruptTexturesAreLoggedCountedAndSkipped) {
    struct Case {
        const char* file;
        bool corrupt;  // spoil the file instead of deleting it
        Lines expected;
    };
    const Case cases[] = {
        {"vorrel/textures/dirt.png", false,
         {"Cant open file vorrel/textures/dirt.png", "Loaded textures summary: 41/42",
          "!!! Failed to load some textures?", "Loaded models summary: 1/1", "Loaded shaders summary: 3/3"}},
        {"vorrel/textures/ui/hotbar.png", false,
         {"Cant open file vorrel/textures/ui/hotbar.png", "Loaded textures summary: 41/42",
          "!!! Failed to load some textures?", "Loaded models summary: 1/1", "Loaded shaders summary: 3/3"}},
        {"vorrel/textures/animations/break/3.png", false,
         {"vorrel/textures/animations/break/3.png", "Loaded textures summary: 41/42",
          "!!! Failed to load some textures?", "Loaded models summary: 1/1", "Loaded shaders summary: 3/3"}},
        {"vorrel/textures/ui/items/gold_ingot.png", true,
         {"Cant open file vorrel/textures/ui/items/gold_ingot.png", "Loaded textures summary: 41/42",
          "!!! Failed to load some textures?", "Loaded models summary: 1/1", "Loaded shaders summary: 3/3"}},
    };
    for (const Case& c : cases) {
        ScratchRunFolder run;
        if (c.corrupt) {
            // Starts like a PNG and then stops: the decoder must refuse it, not read past it.
            writeText(c.file, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x10", 20));
        } else {
            fs::remove(c.file);
        }
        EXPECT_EQ(loadAndReadLog(), c.expected) << c.file;
    }
}

TEST_F(ContentTest, MissingOrGarbageModelIsReportedAndLoadingGoesOn) {
    for (bool garbage : {false, true}) {
        ScratchRunFolder run;
        if (garbage)
            writeText("vorrel/models/mapping.obj", "f 9 9 9\nv nonsense\nf -40 2\n\x01\x02\x03");
        else
            fs::remove("vorrel/models/mapping.obj");
        EXPECT_EQ(loadAndReadLog(),
                  (Lines{"Loaded textures summary: 42/42", "Cant open and load model vorrel/models/mapping.obj",
                         "Loaded models summary: 0/1", "!!! Failed to load some models?",
                         "Loaded shaders summary: 3/3"}))
            << (garbage ? "garbage" : "missing");
        EXPECT_EQ(VorrelContent::models[0].GetMesh(), nullptr);
    }
}

TEST_F(ContentTest, ShaderFailuresCloseTheLogAndStopLoading) {
    struct Case {
        const char* file;
        const char* contents;  // nullptr: delete the file
        const char* message;
    };
    const Case cases[] = {
        {"vorrel/shaders/ui.glslv", nullptr, "Basic vertex shader have errors or game cant open file!"},
        {"solvane/shaders/basic.fs", nullptr, "Basic fragment shader have errors or game cant open file!"},
        {"vorrel/shaders/tui.glslf", "#version 330 core\nvoid main() { this does not compile }\n",
         "Basic fragment shader have errors or game cant open file!"},
        {"vorrel/shaders/ui.glslf",
         // Compiles on its own, but a program needs a main to link.
         "#version 330 core\nout vec4 c;\nvoid notMain() { c = vec4(1.0); }\n",
         "Basic shader cant link program!"},
    };
    for (const Case& c : cases) {
        ScratchRunFolder run;
        if (c.contents == nullptr)
            fs::remove(c.file);
        else
            writeText(c.file, c.contents);
        const Lines lines = loadAndReadLog(false);
        ASSERT_GE(lines.size(), 5u) << c.file;
        EXPECT_EQ(lines[lines.size() - 3], "!!! SHADER BUILD FAILED !!!") << c.file;
        EXPECT_EQ(lines[lines.size() - 2], c.message) << c.file;
        EXPECT_EQ(lines[lines.size() - 1], "Vorrel closed!") << c.file;
        const std::string text = readText("vorrel/logs/latest.txt");
        EXPECT_EQ(text.find("Loaded shaders summary"), std::string::npos) << c.file;
        EXPECT_NE(text.find("====* [Vorrel Logs End] *====\n"), std::string::npos) << c.file;
    }
}

TEST_F(ContentTest, TruncatedSoundsAreHarmless) {
    ScratchRunFolder run;
    writeText("vorrel/sounds/item_pickup_default.wav", "RIFF\x24\x00\x00\x00WAVEfmt ");
    EXPECT_EQ(loadAndReadLog(), kAllLoaded);
    alPlaySound(&VorrelContent::sounds[2]);  // plays nothing, and never crashes
}
