#include "engine/asset_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Opening without blocking and then asking the open descriptor what it is leaves no gap in
// which the path could be swapped for a pipe between the check and the read.
template <typename Buffer>
bool readRegularFile(const std::string& path, Buffer& out, size_t maxBytes) {
    out.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
              static_cast<unsigned long long>(info.st_size) <= maxBytes;
    if (ok) {
        out.resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        // A file that grows while it is read is cut at the size it had when opened.
        while (got < out.size()) {
            const ssize_t n = read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        ok = got == out.size();
    }
    close(fd);
    if (!ok) out.clear();
    return ok;
}
}  // namespace

bool readAssetFile(const std::string& path, std::vector<unsigned char>& out, size_t maxBytes) {
    return readRegularFile(path, out, maxBytes);
}

bool readAssetText(const std::string& path, std::string& out, size_t maxBytes) {
    return readRegularFile(path, out, maxBytes);
}
