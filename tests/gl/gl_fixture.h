#pragma once
// A hidden window with a real OpenGL 3.3 core context (Xvfb and llvmpipe in CI), and a scratch
// copy of the run folder as the working directory, for tests of GPU-backed objects.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/gl_state.h"

namespace fs = std::filesystem;

class GLContextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (glfwInit() != GLFW_TRUE) return;
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        window_ = glfwCreateWindow(64, 64, "gl-test", nullptr, nullptr);
        if (window_ == nullptr) return;
        glfwMakeContextCurrent(window_);
        GLNative::setHasContext(true);
    }
    static void TearDownTestSuite() {
        GLNative::setHasContext(false);
        if (window_ != nullptr) glfwDestroyWindow(window_);
        window_ = nullptr;
        // No glfwTerminate: it unloads the GL driver, and LeakSanitizer could then no longer tell
        // the driver's own process-lifetime allocations from ours.
    }
    void SetUp() override {
        if (window_ == nullptr) GTEST_SKIP() << "no display with OpenGL 3.3 (set DISPLAY, e.g. Xvfb)";
    }
    static GLFWwindow* window_;
};
inline GLFWwindow* GLContextTest::window_ = nullptr;

// Copies build/run to a scratch folder and works there, so a test may delete or spoil files.
class ScratchRunFolder {
public:
    ScratchRunFolder() {
        original_ = fs::current_path();
        const fs::path runFolder = fs::path(VORREL_RUN_DIR);
        path_ = fs::temp_directory_path() /
                ("vorrel-run-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(path_);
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
