#pragma once
// Reading asset files from the run folder.
// Contract: only a regular file is read. A FIFO, a device (such as /dev/stdin), a socket or a
// folder is refused at once, without blocking, exactly like a missing file, as is a file larger
// than maxBytes. Symbolic links are followed to what they name.
#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kMaxAssetBytes = size_t{1} << 28;

bool readAssetFile(const std::string& path, std::vector<unsigned char>& out, size_t maxBytes = kMaxAssetBytes);
bool readAssetText(const std::string& path, std::string& out, size_t maxBytes = kMaxAssetBytes);
