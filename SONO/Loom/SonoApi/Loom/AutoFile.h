/*
 * Ties a stdio handle to a scope: opened in the constructors, closed in the destructor, null when
 * the open failed, with copying deleted so that it is closed once.
 */
#pragma once
#include <cstdio>

namespace Loom {

class cString;

// stdio file closed with the object.
class cAutoFile {
public:
  cAutoFile(const char* path, const char* mode);
  cAutoFile(const cString& path, const char* mode);
  ~cAutoFile();
  cAutoFile(const cAutoFile&) = delete;
  cAutoFile& operator=(const cAutoFile&) = delete;

  operator FILE*() const { return mpFile; }
  bool operator==(const FILE* other) const { return mpFile == other; }
  bool operator!=(const FILE* other) const { return mpFile != other; }

private:
  FILE* mpFile;
};

} // namespace Loom
