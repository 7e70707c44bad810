/*
 * Names a screenshot after its second and writes the PNG bytes to a new file, making missing
 * folders first. Creating the file is what claims the name, so the search for a free name and the
 * write share one descriptor. A failure after that removes the partial file.
 */
#include "game/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string ScreenshotName(const LogTime& time, int counter) {
    char name[64];
    if (counter == 0)
        std::snprintf(name, sizeof name, "%04d-%02d-%02d_%02d-%02d-%02d.png", time.year, time.month, time.day,
                      time.hour, time.minute, time.second);
    else
        std::snprintf(name, sizeof name, "%04d-%02d-%02d_%02d-%02d-%02d_%d.png", time.year, time.month, time.day,
                      time.hour, time.minute, time.second, counter);
    return name;
}

Result<std::string> SaveScreenshot(const std::string& folder, const LogTime& time,
                                   const std::vector<unsigned char>& png) {
    // The search starts at 1, so the leading slash of an absolute path gives no empty step. "a/b"
    // makes "a", then "a/b"; a folder that exists already counts as made.
    for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string step = at == std::string::npos ? folder : folder.substr(0, at);
        if (mkdir(step.c_str(), 0755) != 0 && errno != EEXIST)
            return Fail("cannot make " + step + ": " + std::strerror(errno));
        if (at == std::string::npos) break;
    }
    constexpr int kMostInOneSecond = 1000;
    for (int counter = 0; counter < kMostInOneSecond; ++counter) {
        // The second file of a second gets _2, so _1 is not used; the last try is _1000.
        const std::string path = folder + "/" + ScreenshotName(time, counter == 0 ? 0 : counter + 1);
        // O_EXCL: an existing file, even one made a moment ago by another run, is never replaced.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return Fail("cannot write " + path + ": " + std::strerror(errno));
        size_t written = 0;
        while (written < png.size()) {
            const ssize_t put = write(fd, png.data() + written, png.size() - written);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                // The reason is built before close and unlink, which may change errno. A write of
                // 0 bytes sets no errno and is told as a full disk.
                const std::string why = "cannot write " + path + ": " + std::strerror(put < 0 ? errno : ENOSPC);
                close(fd);
                unlink(path.c_str());
                return Fail(why);
            }
            written += static_cast<size_t>(put);
        }
        // Some file systems report a failed write only at close.
        if (close(fd) != 0) {
            const std::string why = "cannot write " + path + ": " + std::strerror(errno);
            unlink(path.c_str());
            return Fail(why);
        }
        return path;
    }
    return Fail("too many screenshots in one second");
}
