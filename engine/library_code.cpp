/*
 * Finds the executable mappings of a named library in the kernel's own listing and asks the kernel
 * to drop their resident pages. One pass over the listing collects each matching mapping with its
 * resident and changed sizes; a second pass releases the unchanged ones and adds up what they
 * held.
 */
#include "engine/library_code.h"

#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
struct CodeMapping {
    uintptr_t start = 0, end = 0;
    size_t residentKib = 0, changedKib = 0;
};

size_t kibField(const std::string& line) {
    std::istringstream fields(line);
    std::string label;
    size_t kib = 0;
    fields >> label >> kib;
    return kib;
}
}  // namespace

size_t ReleaseLibraryCode(std::string_view name) {
    std::ifstream smaps("/proc/self/smaps");
    // An empty name would be found in every path and so match every library.
    if (!smaps || name.empty()) return 0;
    std::vector<CodeMapping> found;
    bool inMatch = false;
    std::string line;
    while (std::getline(smaps, line)) {
        // A mapping's header: "start-end perms offset device inode [path]"; its fields follow.
        const size_t dash = line.find('-');
        // For "7f10a000-7f10c000 r-xp" the first character that is not a hex digit is the dash, so
        // it is a header; "Rss: 4 kB" fails the test.
        const size_t space = line.find(' ');
        if (dash != std::string::npos && space != std::string::npos && dash < space &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            std::istringstream header(line);
            std::string range, perms, offset, device, inode, path;
            header >> range >> perms >> offset >> device >> inode >> path;
            inMatch = perms == "r-xp" && inode != "0" && path.find(name) != std::string::npos;
            if (inMatch) {
                CodeMapping mapping;
                mapping.start = std::stoull(range.substr(0, dash), nullptr, 16);
                mapping.end = std::stoull(range.substr(dash + 1), nullptr, 16);
                found.push_back(mapping);
            }
            continue;
        }
        // inMatch is true only after a push, so found.back() exists below.
        if (!inMatch) continue;
        if (line.rfind("Rss:", 0) == 0) found.back().residentKib = kibField(line);
        // A page may count under both fields; only zero or not matters.
        if (line.rfind("Private_Dirty:", 0) == 0 || line.rfind("Anonymous:", 0) == 0)
            found.back().changedKib += kibField(line);
    }
    size_t released = 0;
    for (const CodeMapping& mapping : found) {
        // A changed page (a breakpoint, a patched instruction) exists nowhere but here.
        if (mapping.changedKib != 0 || mapping.residentKib == 0) continue;
        if (madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start, MADV_DONTNEED) == 0)
            released += mapping.residentKib * 1024;
    }
    return released;
}
