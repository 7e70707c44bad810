#pragma once
// Local calendar time, the portable stand-in for the Win32 call of the same name.
#include <ctime>

struct LocalTime {
    int year, month, day, hour, minute, second;
};

inline LocalTime GetLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}
