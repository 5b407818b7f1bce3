// snopack: makes, lists and unpacks audio archives.
//   snopack pack FOLDER OUT.SNO     every file below FOLDER, found by the hash of its relative name;
//                                   the project document is stored as "<archive>.xml"
//   snopack list IN.SNO
//   snopack unpack IN.SNO FOLDER    members are written as "0x<hash>" (which hash to the same
//                                   value), the project document as "<archive>.xml"
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../common/InputFile.h"
#include "../common/OutputFile.h"
#include "../common/Usage.h"
#include "Hash.h"
#include "LoomString.h"
#include "SnoFile.h"

namespace fs = std::filesystem;

namespace {

// The member table follows the header directly and the data follows the table: with 3 members the
// data starts at 32 + 3 * 16 = 80.
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kEntrySize = 16;

// Writes the lowest byte first on any host: 0x01020304 becomes 04 03 02 01. The string must
// already reach to at + 4.
void PutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Pack and MemberName both build the project document's name from this, so after an archive is
// renamed its project document is no longer recognised and is listed by its hash.
std::string Stem(const fs::path& archive) {
  return archive.stem().string();
}

// "" when written, else the message.
std::string WriteWhole(const fs::path& path, const std::string& bytes) {
  return tools::WriteOutput(path.string(), bytes);
}

// The name is what gets hashed; the source is where the bytes are read. They differ once the
// project document has been renamed.
struct Member {
  std::string name;
  fs::path source;
};

// Collects the members, settles the project document's name, checks the hashes and builds the
// whole archive in memory. The archive is written last, so an earlier failure leaves an existing
// one as it was.
int Pack(const fs::path& folder, const fs::path& archive) {
  if (archive.extension() != ".SNO") {
    fprintf(stderr, "snopack: '%s' does not end in \".SNO\" (capitals): the library would not find it\n",
            archive.c_str());
    return 1;
  }
  const std::string folderProblem = tools::CannotUseFolder(folder.string());
  if (!folderProblem.empty()) {
    fprintf(stderr, "snopack: %s\n", folderProblem.c_str());
    return 1;
  }
  std::error_code ec;
  const std::string project = Stem(archive) + ".xml";
  std::vector<Member> members;
  std::vector<fs::path> topLevelXml;
  // The error_code forms do not throw: a folder that cannot be listed ends the loop and is
  // reported after it.
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Folders are walked; anything else but a regular file is refused, never skipped.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      continue;
    // A temporary of an unfinished write is never a member.
    if (filesafety::IsTemporaryName(it->path().filename().string())) {
      fprintf(stderr, "snopack: left out %s: the temporary of an unfinished write\n", it->path().c_str());
      continue;
    }
    const std::string problem = tools::CannotRead(it->path().string());
    if (!problem.empty()) {
      fprintf(stderr, "snopack: %s\n", problem.c_str());
      return 1;
    }
    std::string name = fs::relative(it->path(), folder, ec).generic_string();
    if (ec || name.empty())
      continue;
    if (it->path().parent_path() == folder && it->path().extension() == ".xml" &&
        name.find(".symboltable.xml") == std::string::npos && name != project)
      topLevelXml.push_back(it->path());
    members.push_back({name, it->path()});
  }
  if (ec) {
    fprintf(stderr, "snopack: cannot list '%s': %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  // The project document takes the archive's name.
  bool hasProject = false;
  for (const Member& m : members)
    hasProject = hasProject || m.name == project;
  // A file that already bears the project name wins, and other documents keep their names.
  // Otherwise a single candidate is renamed and several are refused. With no candidate the archive
  // is packed without a project document.
  if (!hasProject) {
    if (topLevelXml.size() > 1) {
      fprintf(stderr, "snopack: several project documents in '%s'; name one '%s'\n", folder.c_str(),
              project.c_str());
      return 1;
    }
    for (Member& m : members)
      if (!topLevelXml.empty() && m.source == topLevelXml[0])
        m.name = project;
  }
  // The archive stores hashes and no names, so two names with one hash could not be told apart.
  // This must run after the renaming, so that the final names are compared.
  std::map<uint32_t, std::string> byHash;
  for (const Member& m : members) {
    uint32_t hash = Loom::Hash(m.name.c_str());
    auto [it, added] = byHash.emplace(hash, m.name);
    if (!added) {
      fprintf(stderr, "snopack: '%s' and '%s' have the same hash 0x%08" PRIX32 "\n", it->second.c_str(),
              m.name.c_str(), hash);
      return 1;
    }
  }
  // Header and table are reserved up front as zeros, so that out.size() is at each step the file
  // offset of the next member's data. Fields not set below stay zero.
  std::string out(kHeaderSize + kEntrySize * members.size(), '\0');
  memcpy(&out[0], "LSNO", 4);
  PutU32(out, 4, 1); // version
  PutU32(out, 12, static_cast<uint32_t>(members.size()));
  // Table and data follow the order of the folder walk, which the file system decides; the entries
  // are not sorted by hash.
  for (size_t i = 0; i < members.size(); ++i) {
    std::string data, error;
    if (!tools::ReadInput(members[i].source.string(), data, error)) {
      fprintf(stderr, "snopack: %s\n", error.c_str());
      return 1;
    }
    // Lengths and offsets are 32-bit fields. Testing the sum before appending keeps both casts
    // below from losing bits.
    if (out.size() + data.size() > 0xFFFFFFFFull) {
      fprintf(stderr, "snopack: archive larger than 4 GiB\n");
      return 1;
    }
    const size_t entry = kHeaderSize + kEntrySize * i;
    PutU32(out, entry, Loom::Hash(members[i].name.c_str()));
    PutU32(out, entry + 8, static_cast<uint32_t>(data.size()));
    // Must be taken before the data is appended. With two members, the first of 10 bytes, the
    // offsets are 64 and 74.
    PutU32(out, entry + 12, static_cast<uint32_t>(out.size()));
    out += data;
  }
  const std::string error = WriteWhole(archive, out);
  if (!error.empty()) {
    fprintf(stderr, "snopack: %s\n", error.c_str());
    return 1;
  }
  printf("%zu members, %zu bytes\n", members.size(), out.size());
  return 0;
}

// Prints the reason itself and returns null, so callers only have to return 1.
std::unique_ptr<Loom::cSnoFile> OpenArchive(const fs::path& archive) {
  const std::string problem = tools::CannotRead(archive.string());
  if (!problem.empty()) {
    fprintf(stderr, "snopack: %s\n", problem.c_str());
    return nullptr;
  }
  auto file = std::make_unique<Loom::cSnoFile>(Loom::cString(archive.string()));
  if (!file->IsOpen()) {
    fprintf(stderr, "snopack: cannot open '%s'\n", archive.c_str());
    return nullptr;
  }
  if (file->IsDamaged()) {
    fprintf(stderr, "snopack: '%s' is damaged: it is cut short or lists members beyond its end\n",
            archive.c_str());
    return nullptr;
  }
  return file;
}

// A hash cannot be turned back into a name, so the two names that follow from the archive's own
// are hashed and compared. Any other member is named by its hash, such as "0x0000BEEF".
std::string MemberName(uint32_t hash, const fs::path& archive) {
  const std::string project = Stem(archive) + ".xml";
  if (hash == Loom::Hash(project.c_str()))
    return project;
  const std::string symbols = Stem(archive) + ".symboltable.xml";
  if (hash == Loom::Hash(symbols.c_str()))
    return symbols;
  char name[16];
  snprintf(name, sizeof name, "0x%08" PRIX32, hash);
  return name;
}

// Shows the names under which Unpack would write the members.
int List(const fs::path& archive) {
  auto file = OpenArchive(archive);
  if (!file)
    return 1;
  printf("%zu members\n", file->Entries().size());
  for (const Loom::tSnoEntry& e : file->Entries())
    printf("0x%08" PRIX32 " %10" PRIu32 " bytes at %10" PRIu32 "  %s\n", e.mHash, e.mLength, e.mOffset,
           MemberName(e.mHash, archive).c_str());
  return 0;
}

// Members are written one by one, so a failure part way leaves the earlier ones in the folder.
int Unpack(const fs::path& archive, const fs::path& folder) {
  auto file = OpenArchive(archive);
  if (!file)
    return 1;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    fprintf(stderr, "snopack: cannot create '%s'\n", folder.c_str());
    return 1;
  }
  for (const Loom::tSnoEntry& e : file->Entries()) {
    Loom::cIReader* raw = nullptr;
    if (file->CreateReader(e.mHash, &raw) != 0)
      continue; // an earlier entry of the same hash was shadowed
    // Takes ownership at once, so the reader is freed on the early returns too.
    std::unique_ptr<Loom::cIReader> reader(raw);
    reader->OpenReader();
    std::string data;
    char chunk[65536];
    // A read error and the end of the data both leave the loop; the length check after it catches
    // a member that stopped early.
    for (;;) {
      uint32_t got = 0;
      if (reader->Read(chunk, sizeof chunk, got) != 0 || got == 0)
        break;
      data.append(chunk, got);
    }
    if (data.size() != e.mLength) {
      fprintf(stderr, "snopack: member 0x%08" PRIX32 " is short\n", e.mHash);
      return 1;
    }
    const fs::path target = folder / MemberName(e.mHash, archive);
    const std::string error = WriteWhole(target, data);
    if (!error.empty()) {
      fprintf(stderr, "snopack: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

const char* const c_Usage = "usage: snopack pack FOLDER OUT.SNO\n"
                            "       snopack list IN.SNO\n"
                            "       snopack unpack IN.SNO FOLDER\n";

} // namespace

// The argument count is checked together with the command, and argc counts the program name: "pack
// FOLDER OUT.SNO" makes 4. A wrong count ends in the usage text like an unknown command.
int main(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv))
    return tools::Usage(c_Usage, true);
  if (argc < 2)
    return tools::Usage(c_Usage);
  const std::string command = argv[1];
  if (command == "pack" && argc == 4)
    return Pack(argv[2], argv[3]);
  if (command == "list" && argc == 3)
    return List(argv[2]);
  if (command == "unpack" && argc == 4)
    return Unpack(argv[2], argv[3]);
  return tools::Usage(c_Usage);
}
