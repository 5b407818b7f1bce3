#pragma once
// The calls by which the file system changes the disk, looks for an entry and
// opens every file it reads: those of the safe reader and writer below the
// framework, which a test replaces (see FileSafety/FileCalls.h).
#include <FileSafety/FileCalls.h>

namespace tsr::impl {

using FileOperationsLinux = filesafety::FileCalls;

} // namespace tsr::impl
