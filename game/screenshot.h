#pragma once
// Screenshots (F2): PNG files under vorrel/screenshots/ in the run folder.
// Contract:
//  - ScreenshotName(time, n): "2026-12-14_08-30-05.png" for n = 0, "2026-12-14_08-30-05_2.png" for
//    n = 2 (several in one second).
//  - SaveScreenshot() makes the folder when missing and writes the PNG bytes under the first name
//    of that second not taken yet: a file is only ever created, never overwritten. It answers the
//    file's path, or the reason it could not ("cannot write ...: No space left on device").
#include <string>
#include <vector>

#include "engine/result.h"
#include "log/local_time.h"

inline constexpr const char* kScreenshotFolder = "vorrel/screenshots";

std::string ScreenshotName(const LogTime& time, int counter);
Result<std::string> SaveScreenshot(const std::string& folder, const LogTime& time,
                                   const std::vector<unsigned char>& png);
