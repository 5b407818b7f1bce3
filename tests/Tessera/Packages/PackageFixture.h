/*
 * Builds package files in memory for the tests, so that the framework's reader is checked against
 * bytes its own writer did not make. BuildPackage lays out a plain header, a directory and the
 * record data, using PutLE for numbers and Deflate for compressed entries, then scrambles all that
 * follows the header.
 */
#pragma once

#include <Tessera/Nucleus/MemoryOutputStream.h>
#include <Tessera/Nucleus/ZlibStreamFactory.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pkgtest {

struct Entry {
  std::string name;
  std::string bytes;
  bool compressed;
};

inline void PutLE(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline std::string Deflate(const std::string& bytes) {
  tsr::RefCounterPtr<tsr::MemoryOutputStream> target = new tsr::MemoryOutputStream(L"deflate");
  {
    // The inner block releases the zip stream before the target is read, so that the end of the
    // deflated data is there.
    tsr::RefCounterPtr<tsr::OutputStream> zip;
    tsr::ZlibStreamFactory::CreateOutputStream(target, zip);
    if (!bytes.empty())
      zip->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  const auto& data = target->GetData();
  return std::string(data.begin(), data.end());
}

// Scrambles in place as a package stores bytes: by file position and key byte.
inline void Scramble(std::string& file, std::size_t from, uint32_t key) {
  // XOR undoes itself, so a second call with the same arguments restores the bytes. Positions
  // count from the start of the file, not from the given offset.
  for (std::size_t p = from; p < file.size(); ++p)
    file[p] = static_cast<char>(static_cast<uint8_t>(file[p]) ^ (p & 0xFF) ^ ((key >> (8 * (p % 4))) & 0xFF));
}

// A package written independently of the framework's writer.
inline std::string BuildPackage(const std::vector<Entry>& entries, uint32_t key, uint32_t resourceVersion = 0,
                                uint8_t version = 2) {
  std::string file = "tsrpk";
  file.push_back(static_cast<char>(version));
  PutLE(file, key);
  if (version >= 2)
    PutLE(file, resourceVersion);
  const std::size_t header = file.size();
  // Offsets need the directory's size beforehand: 4 bytes for the count, then five 4-byte numbers
  // and the name for each entry. A single a.txt gives 4 + 20 + 5 = 29.
  std::size_t directory = 4;
  for (const Entry& e : entries)
    directory += 20 + e.name.size();
  std::string data;
  std::string dir;
  PutLE(dir, static_cast<uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    const std::string stored = e.compressed ? Deflate(e.bytes) : e.bytes;
    PutLE(dir, static_cast<uint32_t>(e.name.size()));
    dir += e.name;
    PutLE(dir, e.compressed ? 1 : 0);
    PutLE(dir, static_cast<uint32_t>(e.bytes.size()));
    PutLE(dir, static_cast<uint32_t>(header + directory + data.size()));
    PutLE(dir, static_cast<uint32_t>(stored.size()));
    data += stored;
  }
  file += dir + data;
  Scramble(file, header, key);
  return file;
}

} // namespace pkgtest
