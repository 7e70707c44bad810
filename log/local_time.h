#pragma once
// Local calendar time for log stamps. Tests replace the clock to check the line formats.
struct LogTime {
    int year, month, day, hour, minute, second;
};

// The local time now (or the override below).
LogTime currentLogTime();
// A fixed time for every stamp until cleared (nullptr restores the system clock).
void setLogTimeOverride(const LogTime* fixed);
