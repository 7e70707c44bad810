#include "log/local_time.h"

namespace {
bool overridden = false;
LogTime fixedTime{};
}  // namespace

LogTime currentLogTime() {
    if (overridden) return fixedTime;
    return GetLocalTime();
}

void setLogTimeOverride(const LogTime* fixed) {
    overridden = fixed != nullptr;
    if (fixed != nullptr) fixedTime = *fixed;
}
