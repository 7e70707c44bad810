#pragma once
// Local calendar time for log stamps. Tests replace the clock to check the line formats.
#include "engine/local_time.h"

using LogTime = LocalTime;

LogTime currentLogTime();
// A fixed time for every stamp until cleared (nullptr restores the system clock).
void setLogTimeOverride(const LogTime* fixed);
