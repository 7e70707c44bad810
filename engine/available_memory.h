#pragma once
// How much memory this process may still use: the least of the system's MemAvailable and the
// room under every memory cgroup limit above the process.
// Contract: the cgroups are found through /proc/self/cgroup and /proc/self/mountinfo, from the
// process's own group up to each hierarchy's root (cgroup v2, and a v1 memory hierarchy). A
// group's room is its limit (v2 memory.max and memory.high, v1 memory.limit_in_bytes) less what
// it uses (memory.current, memory.usage_in_bytes) beyond its inactive file cache, which the
// kernel gives back under pressure. Everything here except availableMemory() is pure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The MemAvailable figure of a /proc/meminfo text, in bytes; nothing when it is absent.
std::optional<uint64_t> parseMemAvailable(std::string_view meminfo);

// The memory control files of one cgroup, as read (empty when absent). v2 fills max, high,
// current and stat; v1 fills max from memory.limit_in_bytes, current from memory.usage_in_bytes.
struct CgroupMemoryFiles {
    std::string max;
    std::string high;
    std::string current;
    std::string stat;
};
// Room left under this group's limit: the limit less the use that cannot be reclaimed (the
// inactive file cache is given back under pressure); nothing when the group has no limit.
std::optional<uint64_t> cgroupRoom(const CgroupMemoryFiles& files);

// The memory cgroup folders of the process, from its own group up to each hierarchy's root
// (v2 first, then a v1 memory hierarchy), found from /proc/self/cgroup and /proc/self/mountinfo
// texts. Paths are as mounted (absolute).
std::vector<std::string> memoryCgroupFolders(std::string_view procSelfCgroup, std::string_view mountinfo);

// Memory available to this process right now, reading the files under `root` (the file
// system's root; tests give a fake tree): the least of /proc/meminfo's MemAvailable (or the
// free pages the C library reports) and every cgroup's room; nothing when none can be read.
std::optional<uint64_t> availableMemory(const std::string& root = "");
