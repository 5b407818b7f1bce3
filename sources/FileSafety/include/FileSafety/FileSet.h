#pragma once
// Files that are read as one (a font's description and picture, atlases and
// their catalogue) are put in place together. Every file is written whole to
// a temporary first; only then is the list of renames written beside the
// last file, which names the others and so goes in last, and the renames are
// made. A kill before the list is in place leaves the old set; a kill after
// it leaves a list that the next run of the set finishes before anything
// else.
#include "AtomicWrite.h"
#include "RegularFile.h"

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace filesafety {

class FileSet {
public:
  struct Failure {
    int error = 0;
    std::string path;
    Stage stage = Stage::e_Target;
  };

  // Files go in place in the order they are added: the one that names the
  // others last.
  void Add(const std::string& target, std::string bytes) { m_files.emplace_back(target, std::move(bytes)); }

  // The first target that cannot be written (CheckTarget), or none.
  Failure Check(Links links) const {
    for (const auto& file : m_files)
      if (const int error = CheckTarget(file.first, links))
        return {error, file.first, Stage::e_Target};
    return {};
  }

  // Puts every file in place, or on a failure before the first rename
  // nothing; files that already hold their bytes are not rewritten.
  Failure Commit(Links links) {
    if (m_files.empty())
      return {};
    const std::string last = m_files.back().first;
    Failure failure = Finish(last);
    if (failure.error == 0)
      failure = Check(links);
    if (failure.error != 0)
      return failure;
    Renames staged;
    const auto discard = [&] {
      for (const auto& rename : staged)
        detail::Discard(rename.first);
    };
    std::set<std::string> folders;
    for (const auto& [target, bytes] : m_files) {
      folders.insert(Absolute(detail::FolderOf(target)));
      if (detail::HoldsExactly(target, bytes.data(), bytes.size())) {
        detail::RemoveStaleTemporaries(target);
        continue;
      }
      std::string temporary;
      bool folder = false;
      if (const int error = detail::WriteTemporary(target, bytes.data(), bytes.size(), temporary, folder)) {
        discard();
        return {error, target, folder ? Stage::e_Folder : Stage::e_Write};
      }
      staged.emplace_back(Absolute(temporary), Absolute(target));
    }
    // The temporaries' entries are durable before a list names them.
    for (const std::string& folder : folders)
      if (const int error = detail::SyncFolderOf(folder + "/.")) {
        discard();
        return {error, folder, Stage::e_Write};
      }
    if (staged.empty())
      return {};
    const detail::HoldStops hold;
    std::string list;
    for (const auto& [temporary, target] : staged)
      list += temporary + '\0' + target + '\0';
    const std::string journal = JournalOf(last);
    const Written written = WriteAtomically(journal, list.data(), list.size(), Links::e_Replace);
    if (written.error != 0) {
      discard();
      if (written.stage == Stage::e_InPlace)
        FileCalls::Current().Unlink(journal.c_str());
      return {written.error, journal, Stage::e_Write};
    }
    for (const auto& rename : staged)
      detail::Forget(rename.first);
    return PutInPlace(staged, journal);
  }

  // Finishes the set that a killed run left half in place, named by the list
  // beside its last file; nothing when there is none.
  static Failure Finish(const std::string& lastTarget) {
    const std::string journal = JournalOf(lastTarget);
    int error = 0;
    const int fd = OpenRegularFile(journal.c_str(), error);
    if (fd < 0)
      return error == ENOENT ? Failure{} : Failure{error, journal, Stage::e_Target};
    std::string list;
    char buffer[4096];
    for (ssize_t count; (count = read(fd, buffer, sizeof buffer)) != 0;) {
      if (count < 0 && errno == EINTR)
        continue;
      if (count < 0) {
        error = errno;
        break;
      }
      list.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    if (error != 0)
      return {error, journal, Stage::e_Target};
    Renames renames;
    for (std::size_t at = 0;;) {
      const std::size_t middle = list.find('\0', at);
      const std::size_t end = middle == std::string::npos ? middle : list.find('\0', middle + 1);
      if (end == std::string::npos)
        break;
      renames.emplace_back(list.substr(at, middle - at), list.substr(middle + 1, end - middle - 1));
      at = end + 1;
    }
    const detail::HoldStops hold;
    return PutInPlace(renames, journal);
  }

  // The list of a set whose last file is the target.
  static std::string JournalOf(const std::string& lastTarget) {
    std::string folder, name;
    detail::SplitTarget(lastTarget, folder, name);
    return folder + "/." + name + detail::c_SetMark;
  }

private:
  using Renames = std::vector<std::pair<std::string, std::string>>;

  static std::string Absolute(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.string();
  }

  // Renames what is still there, syncs the folders, then removes the list.
  static Failure PutInPlace(const Renames& renames, const std::string& journal) {
    std::set<std::string> folders;
    for (const auto& [temporary, target] : renames) {
      struct stat status;
      if (lstat(temporary.c_str(), &status) == 0 &&
          FileCalls::Current().Rename(temporary.c_str(), target.c_str()) != 0)
        return {errno, target, Stage::e_Write};
      folders.insert(detail::FolderOf(target));
    }
    for (const std::string& folder : folders)
      if (const int error = detail::SyncFolderOf(folder + "/."))
        return {error, folder, Stage::e_InPlace};
    if (FileCalls::Current().Unlink(journal.c_str()) != 0)
      return {errno, journal, Stage::e_InPlace};
    if (const int error = detail::SyncFolderOf(journal))
      return {error, journal, Stage::e_InPlace};
    return {};
  }

  std::vector<std::pair<std::string, std::string>> m_files;
};

} // namespace filesafety
