#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What the library needs from the operating system. Each platform folder
// implements it once; the build picks the folder.
namespace Loom::Platform {

// Wall-clock milliseconds since the epoch.
uint64_t WallClockMilliseconds();
// The names in folder that match a shell pattern (a leading dot matches only
// a dot); false when the folder cannot be read.
bool ListFolder(const std::string& folder, const std::string& pattern, std::vector<std::string>& names);
// Opens a regular file for reading with the stdio mode; null, at once and
// with errno set, for a path that is no regular file (a FIFO is not waited on).
FILE* OpenRegularFile(const char* path, const char* mode);
// Seeks an open file to a position from its start; 0 on success.
int SeekFile(FILE* file, uint64_t position);
// The size of an open file; 0 when it cannot be told.
uint64_t FileSize(FILE* file);

} // namespace Loom::Platform
