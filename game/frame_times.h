#pragma once
// FrameTimes: every frame's time, one line each, for measuring hitches from outside the game
// (scripts/fps --walk). The game opens it only when VORREL_FRAME_TIMES names a file.
// Contract: Open(path) starts the file afresh and answers whether it could; without an open file
// Record does nothing. Record(now) writes the time since the previous call in milliseconds (three
// decimals; the first call writes nothing) and flushes it, so that a reader sees every finished
// frame at once. Move is not needed: the frame loop owns one.
#include <chrono>
#include <cstdio>

class FrameTimes {
public:
    FrameTimes() = default;
    ~FrameTimes();
    FrameTimes(const FrameTimes&) = delete;
    FrameTimes& operator=(const FrameTimes&) = delete;

    bool Open(const char* path);
    void Record(std::chrono::steady_clock::time_point now);

private:
    std::FILE* file_ = nullptr;
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
};
