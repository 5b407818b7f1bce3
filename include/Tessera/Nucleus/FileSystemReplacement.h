#pragma once

namespace tsr {

class FileSystem;

// Puts another file system in place of the disk's (null restores it); tests
// use it to make chosen operations fail.
void ReplaceFileSystem(FileSystem* replacement);

} // namespace tsr
