/*
 * Supplies the time for log stamps, from the system clock or from a fixed value that takes
 * precedence while set.
 */
#include "log/local_time.h"

#include <ctime>

namespace {
bool overridden = false;
LogTime fixedTime{};
}  // namespace

LogTime currentLogTime() {
    if (overridden) return fixedTime;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0.
    return LogTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void setLogTimeOverride(const LogTime* fixed) {
    overridden = fixed != nullptr;
    // Copied, so the caller's value may go away afterwards.
    if (fixed != nullptr) fixedTime = *fixed;
}
