#include "log/local_time.h"

#include "engine/local_time.h"

namespace {
bool overridden = false;
LogTime fixedTime{};
}  // namespace

LogTime currentLogTime() {
    if (overridden) return fixedTime;
    const LocalTime t = GetLocalTime();
    return LogTime{t.year, t.month, t.day, t.hour, t.minute, t.second};
}

void setLogTimeOverride(const LogTime* fixed) {
    overridden = fixed != nullptr;
    if (fixed != nullptr) fixedTime = *fixed;
}
