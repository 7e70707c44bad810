/*
 * Logs the gap between successive Record calls, one per line.
 */
#include "game/frame_times.h"

FrameTimes::~FrameTimes() {
    if (file_ != nullptr) std::fclose(file_);
}

bool FrameTimes::Open(const char* path) {
    if (file_ != nullptr) std::fclose(file_);
    file_ = std::fopen(path, "w");
    // Makes the next Record only set last_, so no line spans the time between two files.
    started_ = false;
    return file_ != nullptr;
}

void FrameTimes::Record(std::chrono::steady_clock::time_point now) {
    if (file_ == nullptr) return;
    if (started_) {
        std::fprintf(file_, "%.3f\n", std::chrono::duration<double, std::milli>(now - last_).count());
        std::fflush(file_);
    }
    last_ = now;
    started_ = true;
}
