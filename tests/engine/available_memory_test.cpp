// Where the memory available is read from: meminfo, cgroup v2 and v1 files, on fake contents
// and on a fake file-system root.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/available_memory.h"

namespace {
constexpr uint64_t kMiB = 1024ull * 1024ull;
constexpr uint64_t kGiB = 1024ull * kMiB;

// The number is in kB and comes back in bytes, so 12 kB gives 12288, even when the last line has
// no line break. The name must match from the start of the line, which rules out XMemAvailable. A
// missing or unreadable number gives no value rather than 0, which would read as a machine with no
// memory left.
TEST(AvailableMemory, ReadsMemAvailableFromMeminfo) {
    struct Case {
        const char* text;
        std::optional<uint64_t> bytes;
    } cases[] = {
        {"MemTotal:       24000000 kB\nMemFree:        23000000 kB\nMemAvailable:   23500000 kB\nBuffers: 1 kB\n",
         23500000ull * 1024},
        {"MemAvailable: 12 kB", 12ull * 1024},
        {"MemTotal: 5 kB\nMemFree: 4 kB\n", std::nullopt},  // kernels before 3.14 lack the line
        {"XMemAvailable: 9 kB\n", std::nullopt},
        {"MemAvailable: lots kB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseMemAvailable(c.text), c.bytes) << c.text;
}

// The four texts are the hard limit, the v2 high mark, the use and the statistics. Room is the
// lower of the two limits less the use, after inactive file cache has been taken off the use: 4000
// - (3000 - 800) = 1800. Active cache is not taken off, and v1's total_inactive_file wins over
// inactive_file. The cache counts only up to the use, so 300 used with 800 cached leaves all 4000.
// Use above the limit gives 0 instead of wrapping round, and unreadable use counts as none.
TEST(AvailableMemory, CgroupRoomIsTheLimitLessWhatCannotBeReclaimed) {
    struct Case {
        const char* name;
        CgroupMemoryFiles files;
        std::optional<uint64_t> room;
    } cases[] = {
        {"v2 without a limit", {"max\n", "max\n", "1000\n", ""}, std::nullopt},
        {"no files", {"", "", "", ""}, std::nullopt},
        {"v2 limit", {"4294967296\n", "max\n", "536870912\n", ""}, 4294967296ull - 536870912ull},
        {"v2 lower high", {"4294967296\n", "1073741824\n", "536870912\n", ""}, 536870912ull},
        {"high only", {"max\n", "3000\n", "1000\n", ""}, 2000},
        {"file cache comes back",
         {"4000\n", "max\n", "3000\n", "anon 1000\nfile 2000\nactive_file 1200\ninactive_file 800\n"},
         1800},
        {"v1 counts the subtree's cache",
         {"4000\n", "", "3000\n", "cache 9\ninactive_file 100\ntotal_inactive_file 800\n"},
         1800},
        {"cache never exceeds the use", {"4000\n", "", "300\n", "inactive_file 800\n"}, 4000},
        {"over the limit", {"1000\n", "", "1500\n", ""}, 0},
        {"use unreadable", {"1000\n", "", "", ""}, 1000},
        {"v1 without a limit", {"9223372036854771712\n", "", "9506816\n", ""}, 9223372036854771712ull - 9506816ull},
        {"garbage limit", {"12x\n", "", "1\n", ""}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(cgroupRoom(c.files), c.room) << c.name;
}

// Folders are expected in order, from the process's own group up to the mount point, with the v2
// hierarchy before the v1 memory one. The comparison is of whole vectors, so a changed order fails
// too.
TEST(AvailableMemory, FindsTheCgroupFoldersFromTheProcessUpwards) {
    const char* v2Mount =
        "30 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";
    // Only the cgroup2 mount and the v1 mount with the memory option may yield folders here. The
    // tmpfs above them and the cpu mount must be passed over.
    const char* hybrid =
        "25 24 0:22 / /sys/fs/cgroup ro,nosuid shared:9 - tmpfs tmpfs ro,mode=755\n"
        "26 25 0:23 / /sys/fs/cgroup/unified rw,nosuid shared:10 - cgroup2 cgroup2 rw\n"
        "28 25 0:25 / /sys/fs/cgroup/cpu,cpuacct rw,nosuid shared:12 - cgroup cgroup rw,cpu,cpuacct\n"
        "31 25 0:28 / /sys/fs/cgroup/memory rw,nosuid shared:15 - cgroup cgroup rw,memory\n";
    // The fourth field is the part of the hierarchy that is mounted, here /docker/abc. It has to
    // be cut from the process's path before the rest is joined to the mount point, so
    // /docker/abc/inner becomes /sys/fs/cgroup/inner.
    const char* container = "500 400 0:26 /docker/abc /sys/fs/cgroup ro - cgroup2 cgroup rw\n";
    // mountinfo writes a space in a path as the octal escape \040, which must be turned back
    // before the folder can be opened. The second backslash is only for the C++ literal.
    const char* spaced = "30 23 0:26 / /my\\040groups rw - cgroup2 none rw\n";
    struct Case {
        const char* name;
        const char* cgroup;
        const char* mountinfo;
        std::vector<std::string> folders;
    } cases[] = {
        {"v2",
         "0::/user.slice/game.scope\n",
         v2Mount,
         {"/sys/fs/cgroup/user.slice/game.scope", "/sys/fs/cgroup/user.slice", "/sys/fs/cgroup"}},
        {"v2 root", "0::/\n", v2Mount, {"/sys/fs/cgroup"}},
        {"hybrid",
         "9:name=systemd:/\n4:memory:/jobs/a1\n1:cpu,cpuacct:/\n0::/\n",
         hybrid,
         {"/sys/fs/cgroup/unified", "/sys/fs/cgroup/memory/jobs/a1", "/sys/fs/cgroup/memory/jobs",
          "/sys/fs/cgroup/memory"}},
        {"v1 memory among others",
         "3:cpu,memory:/x\n",
         "31 25 0:28 / /cg rw - cgroup cgroup rw,cpu,memory\n",
         {"/cg/x", "/cg"}},
        {"container view", "0::/docker/abc/inner\n", container, {"/sys/fs/cgroup/inner", "/sys/fs/cgroup"}},
        {"escaped mount point", "0::/a\n", spaced, {"/my groups/a", "/my groups"}},
        {"no memory hierarchy", "4:memory:/a\n", "26 25 0:23 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n", {}},
        {"nothing readable", "", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(memoryCgroupFolders(c.cgroup, c.mountinfo), c.folders) << c.name;
}

// A fake file-system root with /proc and cgroup files, to read the way the game does.
class FakeRoot {
public:
    FakeRoot() {
        // The process id keeps test programs running side by side apart. Within one process every
        // FakeRoot has the same path, so only one may exist at a time.
        root = std::filesystem::temp_directory_path() / ("vorrel-memory-" + std::to_string(getpid()));
        // Clears what an earlier run with the same process id may have left. The folder itself is
        // not made until the first write().
        std::filesystem::remove_all(root);
    }
    ~FakeRoot() { std::filesystem::remove_all(root); }
    void write(const std::string& path, const std::string& text) {
        // The leading slash has to go: joining an absolute path with / would discard `root` and
        // point at the machine's real /proc or /sys.
        const std::filesystem::path file = root / path.substr(1);
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before anything reads it.
        std::ofstream(file) << text;
    }
    std::string path() const { return root.string(); }

private:
    std::filesystem::path root;
};

// Runs the whole chain on files: meminfo, the process's groups, then the limits of each group up
// to the mount. The smallest figure wins, and a group without a readable limit does not take part.
TEST(AvailableMemory, AvailableMemoryIsTheLeastOfMeminfoAndEveryGroupAbove) {
    const std::string meminfo20G = "MemTotal: 24000000 kB\nMemAvailable: 20971520 kB\n";  // 20 GiB
    using Files = std::map<std::string, std::string>;
    const std::string v2 = "/sys/fs/cgroup";
    const Files v2Tree = {
        {"/proc/self/cgroup", "0::/user.slice/game.scope\n"},
        {"/proc/self/mountinfo", "30 23 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"},
    };
    // Worked figures: the v2 group has 4096 - (512 - 100) = 3684 MiB. The tighter parent leaves
    // 2048 - 1536 = 512 MiB, although its child alone would allow 4 GiB. The v1 group has 1024 -
    // (300 - 100) = 824 MiB, and the huge limits above it change nothing.
    struct Case {
        const char* name;
        Files files;
        std::optional<uint64_t> expected;
    } cases[] = {
        {"no cgroup", {{"/proc/meminfo", meminfo20G}}, 20 * kGiB},
        {"nothing readable", {}, std::nullopt},
        {"v2 group limit",
         {{v2 + "/user.slice/game.scope/memory.max", "4294967296\n"},
          {v2 + "/user.slice/game.scope/memory.current", "536870912\n"},
          {v2 + "/user.slice/game.scope/memory.stat", "anon 400000000\ninactive_file 104857600\n"},
          {v2 + "/user.slice/memory.max", "max\n"}},
         4 * kGiB - 512 * kMiB + 100 * kMiB},
        {"a tighter parent",
         {{v2 + "/user.slice/game.scope/memory.max", "4294967296\n"},
          {v2 + "/user.slice/game.scope/memory.current", "0\n"},
          {v2 + "/user.slice/memory.max", "2147483648\n"},
          {v2 + "/user.slice/memory.current", "1610612736\n"}},
         512 * kMiB},
        {"meminfo below the limit",
         {{"/proc/meminfo", "MemAvailable: 1048576 kB\n"},
          {v2 + "/user.slice/game.scope/memory.max", "4294967296\n"},
          {v2 + "/user.slice/game.scope/memory.current", "0\n"}},
         1 * kGiB},
        {"v1 memory hierarchy",
         {{"/proc/self/cgroup", "4:memory:/jobs/a1\n0::/\n"},
          {"/proc/self/mountinfo",
           "26 25 0:23 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n"
           "31 25 0:28 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n"},
          {"/sys/fs/cgroup/memory/jobs/a1/memory.limit_in_bytes", "1073741824\n"},
          {"/sys/fs/cgroup/memory/jobs/a1/memory.usage_in_bytes", "314572800\n"},
          {"/sys/fs/cgroup/memory/jobs/a1/memory.stat", "inactive_file 1\ntotal_inactive_file 104857600\n"},
          {"/sys/fs/cgroup/memory/jobs/memory.limit_in_bytes", "9223372036854771712\n"},
          {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"}},
         1 * kGiB - 200 * kMiB},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so files written for one case cannot be found by the next.
        FakeRoot root;
        Files files = c.files;
        // This case is picked out by its name, so renaming it in the table would give it the
        // default files and a value where none is expected.
        if (std::string(c.name) != "nothing readable") {
            files.insert(v2Tree.begin(), v2Tree.end());  // keeps a case's own entries
            // insert() leaves an existing key alone, so the case with 1 GiB in its own meminfo
            // keeps it while the others get 20 GiB.
            files.insert({"/proc/meminfo", meminfo20G});
        }
        for (const auto& [path, text] : files) root.write(path, text);
        EXPECT_EQ(availableMemory(root.path()), c.expected) << c.name;
    }
}
}  // namespace
