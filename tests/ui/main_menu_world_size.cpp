// The world-size rule: the largest size for the memory available, the refusals, and where the
// memory available is read from (meminfo, cgroup v2 and v1 files), on fake file contents.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "ui/world_size_rule.h"

namespace {
constexpr uint64_t kChunk = kWorldBytesPerChunk;
constexpr uint64_t kMiB = 1024ull * 1024ull;
constexpr uint64_t kGiB = 1024ull * kMiB;
// The memory in which exactly the default 16 x 16 world is accepted.
constexpr uint64_t kRoomFor16 = kWorldMemoryShare * 256 * kChunk;

TEST(WorldSizeRule, LargestSizeIsTheSquareRootOfTheChunksThatFitInTheShare) {
    static_assert(kWorldMemoryShare >= 2, "a world may take at most half the memory available");
    struct Case {
        uint64_t available;
        int expected;
    } cases[] = {
        {0, 0},
        {2 * kChunk - 1, 0},
        {2 * kChunk, 1},
        {8 * kChunk - 1, 1},
        {8 * kChunk, 2},
        {kRoomFor16, 16},
        {kRoomFor16 - 1, 15},
        {std::numeric_limits<uint64_t>::max(), kWorldSizeHardLimit},
    };
    for (const Case& c : cases) EXPECT_EQ(maxWorldSize(c.available), c.expected) << c.available;
}

TEST(WorldSizeRule, MeasuredCostLeavesRoomForTheMeasuredWorlds) {
    // Peak resident memory of the game with a drawn default world, measured (README): the
    // constant must not be below it, or the margin is eaten before play starts.
    struct Measured {
        int size;
        uint64_t peakAboveMenu;
    } measured[] = {{32, 700 * kMiB}, {64, 2800 * kMiB}};
    for (const Measured& m : measured)
        EXPECT_GE(kChunk * static_cast<uint64_t>(m.size * m.size), m.peakAboveMenu) << m.size;
    // In a 4 GiB group, the size that was once accepted and killed is refused.
    EXPECT_LT(maxWorldSize(4 * kGiB), 100);
}

TEST(WorldSizeRule, AcceptsOnlyFromOneToTheLargestThatFits) {
    struct Case {
        int64_t size;
        bool accepted;
    } cases[] = {
        {std::numeric_limits<int64_t>::min(), false},
        {std::numeric_limits<int>::min(), false},
        {-1, false},
        {0, false},
        {1, true},
        {16, true},
        {17, false},
        {100000, false},
        {std::numeric_limits<int>::max(), false},
        {4294967297, false},  // would wrap to 1 in 32 bits
        {std::numeric_limits<int64_t>::max(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(acceptWorldSize(c.size, kRoomFor16), c.accepted) << c.size;
        EXPECT_EQ(worldSizeRefusal(c.size, kRoomFor16).empty(), c.accepted) << c.size;
    }
}

TEST(WorldSizeRule, RefusalNamesTheRangeAndTheReason) {
    const std::string tooSmall = "World size must be from 1 to 16 chunks: a world needs at least 1 chunk per side";
    const std::string tooLarge = "World size must be from 1 to 16 chunks: larger worlds do not fit in the memory available";
    EXPECT_EQ(worldSizeRefusal(0, kRoomFor16), tooSmall);
    EXPECT_EQ(worldSizeRefusal(-7, kRoomFor16), tooSmall);
    EXPECT_EQ(worldSizeRefusal(17, kRoomFor16), tooLarge);
    // With no room for any world there is no range to offer.
    EXPECT_EQ(worldSizeRefusal(1, 2 * kChunk - 1),
              "Not even a 1 chunk world fits in the memory available: close other programs and try again");
    EXPECT_EQ(worldCreationOutOfMemoryMessage(40, 8 * kChunk),
              "A world of size 40 ran out of memory while it was created: world size must be from 1 to 2 chunks with "
              "the memory available now");

    // The field's text: numbers beyond 32 bits get the same refusal as any size out of range.
    struct Case {
        const char* text;
        std::string refusal;
    } texts[] = {
        {"16", ""},
        {" +16 ", ""},
        {"4294967297", tooLarge},
        {"99999999999", tooLarge},
        {"2147483648", tooLarge},
        {"99999999999999999999999", tooLarge},
        {"-4294967295", tooSmall},
        {"-99999999999999999999999", tooSmall},
        {"", "World size must be from 1 to 16 chunks: type a whole number"},
        {"1.5", "World size must be from 1 to 16 chunks: type a whole number"},
        {"4*4", "World size must be from 1 to 16 chunks: type a whole number"},
    };
    for (const Case& c : texts) EXPECT_EQ(worldSizeTextRefusal(c.text, kRoomFor16), c.refusal) << c.text;
}

TEST(WorldSizeRule, ReadsMemAvailableFromMeminfo) {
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

TEST(WorldSizeRule, CgroupRoomIsTheLimitLessWhatCannotBeReclaimed) {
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
         {"4000\n", "max\n", "3000\n", "anon 1000\nfile 2000\nactive_file 1200\ninactive_file 800\n"}, 1800},
        {"v1 counts the subtree's cache",
         {"4000\n", "", "3000\n", "cache 9\ninactive_file 100\ntotal_inactive_file 800\n"}, 1800},
        {"cache never exceeds the use", {"4000\n", "", "300\n", "inactive_file 800\n"}, 4000},
        {"over the limit", {"1000\n", "", "1500\n", ""}, 0},
        {"use unreadable", {"1000\n", "", "", ""}, 1000},
        {"v1 without a limit", {"9223372036854771712\n", "", "9506816\n", ""}, 9223372036854771712ull - 9506816ull},
        {"garbage limit", {"12x\n", "", "1\n", ""}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(cgroupRoom(c.files), c.room) << c.name;
}

TEST(WorldSizeRule, FindsTheCgroupFoldersFromTheProcessUpwards) {
    const char* v2Mount = "30 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";
    const char* hybrid =
        "25 24 0:22 / /sys/fs/cgroup ro,nosuid shared:9 - tmpfs tmpfs ro,mode=755\n"
        "26 25 0:23 / /sys/fs/cgroup/unified rw,nosuid shared:10 - cgroup2 cgroup2 rw\n"
        "28 25 0:25 / /sys/fs/cgroup/cpu,cpuacct rw,nosuid shared:12 - cgroup cgroup rw,cpu,cpuacct\n"
        "31 25 0:28 / /sys/fs/cgroup/memory rw,nosuid shared:15 - cgroup cgroup rw,memory\n";
    const char* container = "500 400 0:26 /docker/abc /sys/fs/cgroup ro - cgroup2 cgroup rw\n";
    const char* spaced = "30 23 0:26 / /my\\040groups rw - cgroup2 none rw\n";
    struct Case {
        const char* name;
        const char* cgroup;
        const char* mountinfo;
        std::vector<std::string> folders;
    } cases[] = {
        {"v2", "0::/user.slice/game.scope\n", v2Mount,
         {"/sys/fs/cgroup/user.slice/game.scope", "/sys/fs/cgroup/user.slice", "/sys/fs/cgroup"}},
        {"v2 root", "0::/\n", v2Mount, {"/sys/fs/cgroup"}},
        {"hybrid", "9:name=systemd:/\n4:memory:/jobs/a1\n1:cpu,cpuacct:/\n0::/\n", hybrid,
         {"/sys/fs/cgroup/unified", "/sys/fs/cgroup/memory/jobs/a1", "/sys/fs/cgroup/memory/jobs",
          "/sys/fs/cgroup/memory"}},
        {"v1 memory among others", "3:cpu,memory:/x\n", "31 25 0:28 / /cg rw - cgroup cgroup rw,cpu,memory\n",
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
        root = std::filesystem::temp_directory_path() / ("vorrel-memory-" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
    }
    ~FakeRoot() { std::filesystem::remove_all(root); }
    void write(const std::string& path, const std::string& text) {
        const std::filesystem::path file = root / path.substr(1);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    std::string path() const { return root.string(); }

private:
    std::filesystem::path root;
};

TEST(WorldSizeRule, AvailableMemoryIsTheLeastOfMeminfoAndEveryGroupAbove) {
    const std::string meminfo20G = "MemTotal: 24000000 kB\nMemAvailable: 20971520 kB\n";  // 20 GiB
    using Files = std::map<std::string, std::string>;
    const std::string v2 = "/sys/fs/cgroup";
    const Files v2Tree = {
        {"/proc/self/cgroup", "0::/user.slice/game.scope\n"},
        {"/proc/self/mountinfo", "30 23 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"},
    };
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
        FakeRoot root;
        Files files = c.files;
        if (std::string(c.name) != "nothing readable") {
            files.insert(v2Tree.begin(), v2Tree.end());  // keeps a case's own entries
            files.insert({"/proc/meminfo", meminfo20G});
        }
        for (const auto& [path, text] : files) root.write(path, text);
        EXPECT_EQ(availableMemoryForWorlds(root.path()), c.expected) << c.name;
    }
}

TEST(WorldSizeRule, MeasuresSomeMemoryOnThisMachine) {
    std::optional<uint64_t> bytes = availableMemoryForWorlds();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GT(*bytes, kChunk);
}
}  // namespace
