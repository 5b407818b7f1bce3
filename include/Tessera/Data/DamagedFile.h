#pragma once

#include <Tessera/Nucleus/FileFault.h>

#include <cstddef>
#include <cstdint>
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
// The fault comes in with the damage's words and goes out naming the file,
// with those words or else the system's words for a failed move.
bool TrySetDamagedFileAside(const std::wstring& path, int maxCopies, std::wstring& detail, FileFault& fault);

// The most bytes a document of a player (the player list, settings, saved
// games) may hold, as a file or as the text a compressed one holds. The
// game's own stay far below it: a list entry takes under 400 bytes, so this
// is a list of some 40,000 players, and the largest saved game of a whole
// play of the demo measured 63,685 bytes, a 260th of it. Reading it takes
// milliseconds; a file larger than any the game writes is damaged and is
// never read whole.
const std::size_t c_MaxDocumentSize = std::size_t(16) << 20;

// The file, read piece by piece, whole but for the bytes after the first
// c_MaxDocumentSize + 1 (CheckDocumentSize then finds it damaged): a path
// that is no regular file is refused when it is opened, before any size it
// reports is believed. Throws when the file cannot be read, which tells an
// unreadable file from a damaged one.
std::string ReadDocumentFile(const std::wstring& path);
// Throws, as for a damaged document, when the size is above c_MaxDocumentSize.
void CheckDocumentSize(uint64_t size, const std::wstring& path);
// Throws, as for a failed write, when the size is above c_MaxDocumentSize:
// nothing is written that the reader would find damaged.
void CheckDocumentSizeToWrite(uint64_t size, const std::wstring& path);

} // namespace tsr
