#pragma once

#include <string>

namespace tsr {

// Moves a file to "<path><suffix>", or to "<path>.<n><suffix>" (n from 1)
// when that is taken, so that no earlier copy is overwritten. False, with
// nothing moved, when all of the maxCopies names are taken.
bool SetFileAside(const std::wstring& path, const std::wstring& suffix, int maxCopies, std::wstring& aside);
// SetFileAside with the suffix ".bad".
bool SetDamagedFileAside(const std::wstring& path, int maxCopies, std::wstring& aside);
// The same, but a move that fails (a read-only folder) leaves the file where
// it is too. False when it stays; the detail says where it went or why not.
bool TrySetDamagedFileAside(const std::wstring& path, int maxCopies, std::wstring& detail);

// The whole file, read piece by piece: a path that is no regular file fails
// at its first read, before any size it reports is believed. Throws when the
// file cannot be read, which tells an unreadable file from a damaged one.
std::string ReadWholeFile(const std::wstring& path);

} // namespace tsr
