// The content registry with a real GL context: what it logs for complete, missing and corrupt
// asset folders. A spoiled file must take the same path as a missing one and never crash.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "content/texture_ids.h"
#include "content/vorrel_content.h"
#include "engine/image.h"
#include "engine/text.h"
#include "gl/gl_fixture.h"
#include "log/file_logger.h"

namespace {
class ContentTest : public GLContextTest {
protected:
    // Runs the loader in a fresh log and returns the message lines without their time stamps.
    std::vector<std::string> loadAndReadLog(bool expectedResult = true) {
        FileLogger::openLogger();
        EXPECT_EQ(VorrelContent::loadAll(), expectedResult);
        return closeAndReadLog();
    }
    std::vector<std::string> closeAndReadLog() {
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
const Lines kAllLoaded = {"Loaded textures summary: 42/42", "Loaded models summary: 1/1",
                          "Loaded shaders summary: 3/3"};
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
    EXPECT_TRUE(VorrelContent::textures[BlockTexture::kLogEnds].isLoaded());
    EXPECT_FALSE(VorrelContent::textures[BlockTexture::kCount].isLoaded());  // slot 15, never loaded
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
        {"vorrel/textures/dirt.png",
         false,
         {"Cant open file vorrel/textures/dirt.png", "Loaded textures summary: 41/42",
          "!!! Failed to load some textures?", "Loaded models summary: 1/1", "Loaded shaders summary: 3/3"}},
        {"vorrel/textures/ui/hotbar.png",
         false,
         {"Cant open file vorrel/textures/ui/hotbar.png", "Loaded textures summary: 41/42",
          "!!! Failed to load some textures?", "Loaded models summary: 1/1", "Loaded shaders summary: 3/3"}},
        {"vorrel/textures/animations/break/3.png",
         false,
         {"vorrel/textures/animations/break/3.png", "Loaded textures summary: 41/42",
          "!!! Failed to load some textures?", "Loaded models summary: 1/1", "Loaded shaders summary: 3/3"}},
        {"vorrel/textures/ui/items/gold_ingot.png",
         true,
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
         "#version 330 core\nout vec4 c;\nvoid notMain() { c = vec4(1.0); }\n", "Basic shader cant link program!"},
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

namespace {
// Everything the game makes of its run folder at start-up: the loader's log, which sounds were
// prepared, whether the font and the window icon were read.
std::string startUpOutcome(const std::function<std::vector<std::string>()>& loadLog) {
    std::string outcome;
    for (const std::string& line : loadLog()) outcome += line + "\n";
    outcome += "sounds prepared:";
    for (int slot : {0, 1, 2, 4, 5})  // none when loading stopped at a shader
        outcome += VorrelContent::sounds == nullptr ? " -" : VorrelContent::sounds[slot].source != 0 ? " yes" : " no";
    GLText font;
    outcome += font.loadFromFile("vorrel/fonts/dp.otf", 8) ? "\nfont read" : "\nno font";
    std::vector<Image> icons;
    outcome += loadIcoImages("vorrel/textures/icons/icon.ico", icons) ? "\nicon read" : "\nno icon";
    return outcome;
}

// A reader that blocks on a FIFO would hang the test for good; after a deadline this opens
// every FIFO in the folder for writing and closes it again, so the reader sees an end of file
// and the test can fail on the time it took instead.
class FifoWatchdog {
public:
    explicit FifoWatchdog(fs::path folder) : folder_(std::move(folder)), thread_([this] { run(); }) {}
    ~FifoWatchdog() {
        done_ = true;
        thread_.join();
    }
    static constexpr auto kDeadline = std::chrono::seconds(20);

private:
    void run() {
        const auto start = std::chrono::steady_clock::now();
        while (!done_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (std::chrono::steady_clock::now() - start < kDeadline) continue;
            std::error_code ec;
            for (auto it = fs::recursive_directory_iterator(folder_, ec); !ec && it != fs::end(it); it.increment(ec)) {
                if (!it->is_fifo(ec)) continue;
                const int fd = open(it->path().c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) close(fd);
            }
        }
    }
    fs::path folder_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

void replaceWithFifo(const fs::path& file) {
    fs::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0) << file;
}

// Font tables are found through the directory at the file's start: a tag, a checksum, an
// offset and a length (big-endian) for each table.
size_t fontTableRecord(const std::string& font, const char* tag) {
    const size_t count = (static_cast<unsigned char>(font[4]) << 8) | static_cast<unsigned char>(font[5]);
    for (size_t i = 0; i < count; ++i)
        if (font.compare(12 + i * 16, 4, tag) == 0) return 12 + i * 16;
    ADD_FAILURE() << "the font has no " << tag << " table";
    return 0;
}
uint32_t readBig32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}
void writeBig32(std::string& bytes, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

using Spoil = std::function<void(const fs::path&)>;
Spoil cutTo(double fraction) {
    return [fraction](const fs::path& file) {
        const std::string bytes = readText(file);
        writeText(file, bytes.substr(0, static_cast<size_t>(bytes.size() * fraction)));
    };
}
Spoil moveFontTable(const char* tag, const char* ontoTag) {
    return [tag, ontoTag](const fs::path& file) {
        std::string font = readText(file);
        writeBig32(font, fontTableRecord(font, tag) + 8, readBig32(font, fontTableRecord(font, ontoTag) + 8));
        writeText(file, font);
    };
}
Spoil randomBytesInFontTable(const char* tag) {
    return [tag](const fs::path& file) {
        std::string font = readText(file);
        const size_t record = fontTableRecord(font, tag);
        std::mt19937 random(10);
        for (uint32_t i = 0, at = readBig32(font, record + 8); i < readBig32(font, record + 12); ++i)
            font[at + i] = static_cast<char>(random());
        writeText(file, font);
    };
}
// Found by fuzzing: a chunk that claims far more bytes than the file has.
Spoil pngChunkClaiming(const char* type, uint32_t length) {
    return [type, length](const fs::path& file) {
        std::string png = readText(file);
        const size_t at = png.find(type);
        ASSERT_NE(at, std::string::npos) << file;
        writeBig32(png, at - 4, length);
        writeText(file, png);
    };
}
Spoil bytes(std::string contents) {
    return [contents](const fs::path& file) { writeText(file, contents); };
}
Spoil fifo() {
    return [](const fs::path& file) { replaceWithFifo(file); };
}
Spoil folder() {
    return [](const fs::path& file) {
        fs::remove(file);
        fs::create_directory(file);
    };
}
Spoil appendToModel(std::string line, bool withFifo) {
    return [line, withFifo](const fs::path& model) {
        writeText(model, "mtllib " + line + "\n" + readText(model));
        if (withFifo) replaceWithFifo(model.parent_path() / line);
    };
}
}  // namespace

// Damaged or hostile files of every kind must take the path a missing file takes: the same log,
// the same fallback, no crash and no hang. Each case is compared with the same folder in which
// the file is missing (for a material library: named by the model but not there).
TEST_F(ContentTest, DamagedAssetsFallBackLikeMissingOnes) {
    setenv("ALSOFT_DRIVERS", "null", 0);  // no sound card needed to prepare sounds
    alInitializeContext();
    struct Case {
        const char* what;
        const char* file;
        Spoil spoil;
        Spoil missing;  // empty: the file is removed
    };
    const char* font = "vorrel/fonts/dp.otf";
    const char* model = "vorrel/models/mapping.obj";
    const char* sound = "vorrel/sounds/item_pickup_default.wav";
    const Case cases[] = {
        {"font: character map offset changed", font, moveFontTable("cmap", "glyf"), {}},
        {"font: glyph data offset changed", font, moveFontTable("glyf", "cmap"), {}},
        {"font: random bytes in the glyph index", font, randomBytesInFontTable("loca"), {}},
        {"font: cut to 1 %", font, cutTo(0.01), {}},
        {"font: a FIFO", font, fifo(), {}},
        {"font: a folder", font, folder(), {}},
        {"model: its material library is a FIFO", model, appendToModel("pipe.mtl", true),
         appendToModel("pipe.mtl", false)},
        {"model: its material library is standard input", model, appendToModel("/dev/stdin", false),
         appendToModel("absent.mtl", false)},
        {"model: a FIFO", model, fifo(), {}},
        {"texture: a FIFO", "vorrel/textures/dirt.png", fifo(), {}},
        {"texture: a folder", "vorrel/textures/ui/hotbar.png", folder(), {}},
        {"texture: a data chunk claiming 2 GB", "vorrel/textures/stone.png", pngChunkClaiming("IDAT", 0x7ffffff0u), {}},
        {"icon: a FIFO", "vorrel/textures/icons/icon.ico", fifo(), {}},
        {"icon: its one entry points past the end",
         "vorrel/textures/icons/icon.ico",
         bytes(std::string("\0\0\1\0\1\0\x20\x20\0\0\1\0\x20\0\xff\xff\0\0\x16\0\0\0", 22)),
         {}},
        {"sound: a FIFO", sound, fifo(), {}},
        {"sound: cut inside its header", sound, cutTo(0.002), {}},
        {"sound: not a WAV file", sound, bytes("fLaC\0\0\0\"just some bytes"), {}},
        {"shader: a FIFO", "vorrel/shaders/ui.glslv", fifo(), {}},
    };
    for (const Case& c : cases) {
        std::string spoiled, missing;
        {
            ScratchRunFolder run;
            c.spoil(c.file);
            FifoWatchdog watchdog(run.path());
            const auto start = std::chrono::steady_clock::now();
            spoiled = startUpOutcome([this] {
                FileLogger::openLogger();
                VorrelContent::loadAll();
                return closeAndReadLog();
            });
            EXPECT_LT(std::chrono::steady_clock::now() - start, FifoWatchdog::kDeadline) << c.what << ": it blocked";
        }
        {
            ScratchRunFolder run;
            if (c.missing)
                c.missing(c.file);
            else
                fs::remove(c.file);
            missing = startUpOutcome([this] {
                FileLogger::openLogger();
                VorrelContent::loadAll();
                return closeAndReadLog();
            });
        }
        EXPECT_EQ(spoiled, missing) << c.what;
    }
}
