#pragma once
// Giving back the pages of a shared library's code that the process no longer runs. The software
// rasterizer compiles its shaders with LLVM, whose code is some 46 MiB once a few programs are
// built; between compiles none of it runs, yet every page stays in the process's resident set.
// Contract:
//  - ReleaseLibraryCode(name) unmaps, from this process only, the resident pages of every
//    executable, private, file-backed mapping whose file path contains `name` and none of whose
//    pages the process has changed (no private dirty or anonymous pages there), and answers the
//    resident bytes they held. The file's pages stay in the page cache: the next call into the
//    library maps them again on demand. Mappings that are writable, shared, anonymous or changed
//    are never touched. Answers 0 where /proc/self/smaps cannot be read (not Linux).
#include <cstddef>
#include <string_view>

size_t ReleaseLibraryCode(std::string_view name);
