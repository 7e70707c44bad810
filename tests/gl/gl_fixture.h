#pragma once
// A hidden window with a real OpenGL 3.3 core context (Xvfb and llvmpipe in CI), and a scratch
// copy of the run folder as the working directory, for tests of GPU-backed objects.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/offscreen.h"

namespace fs = std::filesystem;

class GLContextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (context_ == nullptr) context_ = new HiddenGLContext();
    }
    static void TearDownTestSuite() {
        delete context_;
        context_ = nullptr;
    }
    void SetUp() override {
        if (!hasContext()) GTEST_SKIP() << "no display with OpenGL 3.3 (set DISPLAY, e.g. Xvfb)";
    }
    static bool hasContext() { return context_ != nullptr && context_->ready(); }
    static HiddenGLContext* context_;
};
inline HiddenGLContext* GLContextTest::context_ = nullptr;

// Copies build/run to a scratch folder and works there, so a test may delete or spoil files.
class ScratchRunFolder {
public:
    ScratchRunFolder() {
        original_ = fs::current_path();
        const fs::path runFolder = fs::path(VORREL_RUN_DIR);
        // A folder of its own (mkdtemp), never one named by the test alone: two checkouts' suites
        // running at once on one machine would otherwise copy into and delete each other's.
        std::string pattern =
            (fs::temp_directory_path() /
             ("vorrel-run-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-XXXXXX"))
                .string();
        path_ = mkdtemp(pattern.data());
        fs::copy(runFolder, path_, fs::copy_options::recursive);
        fs::remove_all(path_ / "vorrel/logs");
        fs::create_directories(path_ / "vorrel/logs");
        fs::current_path(path_);
    }
    ~ScratchRunFolder() {
        fs::current_path(original_);
        fs::remove_all(path_);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path original_, path_;
};

inline std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
