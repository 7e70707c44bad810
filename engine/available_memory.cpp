/*
 * Estimates how many bytes this process can still take. The system's own figure is the starting
 * point, and each memory cgroup around the process can only lower it. availableMemory does the
 * file reading and hands the text to parsers that touch no files, so these can be run on any text.
 * An empty result means that nothing could be learnt, which is different from 0, meaning no room
 * is left.
 */
#include "engine/available_memory.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {
// The text after `key` on the line that starts with it; nothing when no line does.
std::optional<std::string_view> lineValue(std::string_view text, std::string_view key) {
    // A hit counts only at the start of a line. Searching for "inactive_file " also finds the tail
    // of "total_inactive_file ", but the character before it is "_", so the search goes on.
    size_t at = 0;
    while ((at = text.find(key, at)) != std::string_view::npos) {
        if (at == 0 || text[at - 1] == '\n') {
            const size_t start = at + key.size();
            const size_t end = text.find('\n', start);
            return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        }
        at += key.size();
    }
    return std::nullopt;
}

// A plain decimal byte count, as the cgroup files write them; nothing for "max" or anything else.
std::optional<uint64_t> readBytes(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // The largest 64-bit value has 20 digits, so longer text can't be a plain count that fits.
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t next = value * 10 + static_cast<uint64_t>(c - '0');
        // Dividing back reveals a wrapped product. For 18446744073709551616 the last step wraps to
        // 0, and 0 / 10 differs from 1844674407370955161, so the result is nothing instead of a
        // tiny count.
        if (next / 10 != value) return std::nullopt;
        value = next;
    }
    return value;
}

// Splits at spaces and drops empty fields, so "a  b" gives two. The fields are views into the
// line, whose text must outlive them.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (start < line.size()) {
        const size_t space = line.find(' ', start);
        const size_t end = space == std::string_view::npos ? line.size() : space;
        if (end > start) fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// mountinfo writes a space in a path as \040 (and likewise tab, newline and backslash).
std::string unescapeMountPath(std::string_view text) {
    std::string out;
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash without three octal digits after it is copied as it stands. For \040 the sum
        // is 0 * 64 + 4 * 8 + 0 = 32, a space, and the loop's own step adds to the 3 below to pass
        // all four characters.
        if (text[i] == '\\' && i + 3 < text.size() && octal(text[i + 1]) && octal(text[i + 2]) && octal(text[i + 3])) {
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The part of the hierarchy that a mount shows (root) and the folder where it appears (point).
// appendFolders needs both to turn a group's path into a real folder.
struct Mount {
    std::string root;
    std::string point;
};

// The first mount of a cgroup2 file system (v1 = false) or of a v1 hierarchy with the memory
// controller (v1 = true).
std::optional<Mount> findCgroupMount(std::string_view mountinfo, bool v1) {
    size_t start = 0;
    while (start < mountinfo.size()) {
        size_t end = mountinfo.find('\n', start);
        if (end == std::string_view::npos) end = mountinfo.size();
        const std::vector<std::string_view> fields = splitFields(mountinfo.substr(start, end - start));
        // Moved on before the checks, so each continue below goes to the next line.
        start = end + 1;
        // A mountinfo line has a varying number of optional fields before its "-", so the file
        // system type can only be found by counting from the dash.
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        // Five fields before the dash make fields[3] and fields[4] valid, and four from the dash
        // on make dash[1] and dash[3] valid. A line without a dash fails the second test.
        if (dash - fields.begin() < 5 || fields.end() - dash < 4) continue;
        const std::string_view type = dash[1];
        if (v1) {
            if (type != "cgroup") continue;
            // Commas on both ends let the search match whole options only, also when memory is the
            // first or last of them.
            const std::string options = "," + std::string(dash[3]) + ",";
            if (options.find(",memory,") == std::string::npos) continue;
        } else if (type != "cgroup2") {
            continue;
        }
        return Mount{unescapeMountPath(fields[3]), unescapeMountPath(fields[4])};
    }
    return std::nullopt;
}

// The process's path in a hierarchy: the "0::" line for v2, the line naming memory for v1.
std::optional<std::string> cgroupPathOf(std::string_view procSelfCgroup, bool v1) {
    size_t start = 0;
    while (start < procSelfCgroup.size()) {
        size_t end = procSelfCgroup.find('\n', start);
        if (end == std::string_view::npos) end = procSelfCgroup.size();
        const std::string_view line = procSelfCgroup.substr(start, end - start);
        start = end + 1;
        const size_t first = line.find(':');
        // Only the first two colons split the line, so a path may contain colons itself.
        const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view id = line.substr(0, first);
        // The v2 line "0::/a" has an empty controller list, which becomes ",,". A v1 line such as
        // "9:memory:/a" becomes ",memory,".
        const std::string controllers = "," + std::string(line.substr(first + 1, second - first - 1)) + ",";
        const bool match = v1 ? controllers.find(",memory,") != std::string::npos : (id == "0" && controllers == ",,");
        if (match) return std::string(line.substr(second + 1));
    }
    return std::nullopt;
}

// The group's folder and each one above it up to the mount point.
void appendFolders(std::vector<std::string>& out, const Mount& mount, std::string path) {
    // A mount of a sub-tree (a container's view) shows the groups below its own root.
    const std::string& root = mount.root;
    // The character after the root must be a slash or the end. With root "/a", the path "/a/b" is
    // below it and "/ab" is not.
    const bool below = path.compare(0, root.size(), root) == 0 &&
                       (path.size() == root.size() || path[root.size()] == '/');
    // With root "/a", "/a/b" becomes "/b". A root of "/" is left out because erasing it would take
    // the path's leading slash.
    if (root != "/" && below) path.erase(0, root.size());
    while (!path.empty() && path.back() == '/') path.pop_back();
    // A mount at "/" adds no prefix, which avoids a double slash.
    const std::string base = mount.point == "/" ? "" : mount.point;
    for (;;) {
        // A limit on any group above also binds this one, so all of them are listed. For a mount
        // at /sys/fs/cgroup and the path /a/b this gives /sys/fs/cgroup/a/b, /sys/fs/cgroup/a and
        // /sys/fs/cgroup.
        out.push_back(path.empty() ? mount.point : base + path);
        if (path.empty()) return;
        const size_t slash = path.rfind('/');
        path.erase(slash == std::string::npos ? 0 : slash);
    }
}

// Reads to the end of the stream instead of asking for a size, since files under /proc report a
// size of 0. A file that can't be opened gives the same empty text as an empty one.
std::string readFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) return {};
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
}  // namespace

std::optional<uint64_t> parseMemAvailable(std::string_view meminfo) {
    const std::optional<std::string_view> value = lineValue(meminfo, "MemAvailable:");
    if (!value) return std::nullopt;
    std::istringstream line{std::string(*value)};
    uint64_t amount = 0;
    std::string unit;
    // Extraction skips the padding before the number and fails when there is no number or it is
    // too large.
    if (!(line >> amount)) return std::nullopt;
    line >> unit;
    if (unit.empty()) return amount;
    // The kernel's kB is 1024 bytes, so "2048 kB" gives 2097152. A number without a unit is taken
    // as bytes, and an unknown unit gives nothing.
    if (unit == "kB") return amount * 1024ull;
    return std::nullopt;
}

std::optional<uint64_t> cgroupRoom(const CgroupMemoryFiles& files) {
    std::optional<uint64_t> limit = readBytes(files.max);
    // The lower of the two limits counts, and either is enough alone: with max at "max" and high
    // at 500, the limit is 500. When neither is a number, the group sets no bound and the result
    // is nothing.
    if (const std::optional<uint64_t> high = readBytes(files.high)) limit = std::min(limit.value_or(*high), *high);
    if (!limit) return std::nullopt;
    // Without a readable use the limit itself is the most that can be said.
    const uint64_t used = readBytes(files.current).value_or(0);
    // v1 counts the whole subtree's cache in total_inactive_file; v2's inactive_file already does.
    std::optional<std::string_view> inactive = lineValue(files.stat, "total_inactive_file ");
    if (!inactive) inactive = lineValue(files.stat, "inactive_file ");
    // Inactive file cache can be dropped by the kernel when memory is needed, so it doesn't count
    // as held. Capping it at the use keeps the subtraction below from wrapping when the two files
    // were read at different moments.
    const uint64_t reclaimable = std::min(used, inactive ? readBytes(*inactive).value_or(0) : 0);
    const uint64_t held = used - reclaimable;
    // With a limit of 1000, a use of 700 and 200 inactive, 500 is held and 500 is left. A group
    // already over its limit gives 0 instead of a wrapped, huge number.
    return *limit > held ? *limit - held : 0;
}

std::vector<std::string> memoryCgroupFolders(std::string_view procSelfCgroup, std::string_view mountinfo) {
    std::vector<std::string> folders;
    // Both hierarchies are tried, as a system can mount v2 while v1 still controls memory. Each
    // adds folders only when its path and its mount are both found.
    for (bool v1 : {false, true}) {
        const std::optional<std::string> path = cgroupPathOf(procSelfCgroup, v1);
        const std::optional<Mount> mount = findCgroupMount(mountinfo, v1);
        if (path && mount) appendFolders(folders, *mount, *path);
    }
    return folders;
}

std::optional<uint64_t> availableMemory(const std::string& root) {
    std::optional<uint64_t> available = parseMemAvailable(readFile(root + "/proc/meminfo"));
    // sysconf describes the running machine, so it stands in only when root is empty and not when
    // the files come from another folder tree. The casts come before the product so that it is
    // computed in 64 bits.
    if (!available && root.empty()) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0) available = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    }
    const std::vector<std::string> folders = memoryCgroupFolders(readFile(root + "/proc/self/cgroup"),
                                                                 readFile(root + "/proc/self/mountinfo"));
    for (const std::string& folder : folders) {
        const std::string at = root + folder + "/";
        CgroupMemoryFiles files;
        files.max = readFile(at + "memory.max");
        // An empty memory.max means the folder has no v2 limit file, so the v1 names are tried and
        // high stays empty. A folder with neither yields no limit and is passed over.
        if (!files.max.empty()) {
            files.high = readFile(at + "memory.high");
            files.current = readFile(at + "memory.current");
        } else {
            files.max = readFile(at + "memory.limit_in_bytes");
            files.current = readFile(at + "memory.usage_in_bytes");
        }
        files.stat = readFile(at + "memory.stat");
        // Room only ever lowers the figure, so the tightest group decides whatever the order.
        // Without a system figure, the first group with a limit supplies the starting value.
        if (const std::optional<uint64_t> room = cgroupRoom(files))
            available = std::min(available.value_or(*room), *room);
    }
    return available;
}
