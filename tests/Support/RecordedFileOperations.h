#pragma once
// Records the calls by which the file system changes the disk (new files and
// folders, writes, syncs, renames, removals) while it lives, and tells what of
// them a power cut could still undo.

#include "Nucleus/Linux/FileOperationsLinux.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mwtest {

class RecordedFileOperations {
public:
  enum e_Kind { e_Create, e_Write, e_SyncFile, e_SyncFolder, e_Rename, e_MakeDirectory, e_Remove };
  struct Operation {
    e_Kind kind;
    std::string path;
    std::string to; // of a rename
  };

  RecordedFileOperations() : m_real(Calls()) {
    s_current = this;
    Calls() = {&Open, &Write, &Sync, &Rename, &MakeDirectory, &Unlink, m_real.Status};
  }
  ~RecordedFileOperations() {
    Calls() = m_real;
    s_current = nullptr;
  }
  RecordedFileOperations(const RecordedFileOperations&) = delete;
  RecordedFileOperations& operator=(const RecordedFileOperations&) = delete;

  // Paths are absolute with their folders resolved.
  const std::vector<Operation>& Operations() const { return m_operations; }
  void Clear() { m_operations.clear(); }
  bool Has(e_Kind kind, const std::string& path) const {
    return std::any_of(m_operations.begin(), m_operations.end(),
                       [&](const Operation& op) { return op.kind == kind && op.path == Resolved(path); });
  }

  // What the recorded calls leave undone, empty when all of it is durable: a
  // file renamed before its data was synced, an entry made in a folder that
  // is not yet synced into its parent, a folder whose new entries are not
  // synced, a written file not synced.
  std::string Faults() const {
    std::string faults;
    std::set<std::string> unsyncedData, unsyncedFolders, unanchored;
    const auto intoFolder = [&](const std::string& path) {
      if (unanchored.count(Folder(path)))
        faults += "made in a folder not yet synced into its parent: " + path + "\n";
    };
    for (const Operation& op : m_operations) {
      switch (op.kind) {
      case e_Create:
        intoFolder(op.path);
        unsyncedFolders.insert(Folder(op.path));
        break;
      case e_Write:
        intoFolder(op.path);
        unsyncedData.insert(op.path);
        break;
      case e_SyncFile:
        unsyncedData.erase(op.path);
        break;
      case e_SyncFolder:
        unsyncedFolders.erase(op.path);
        for (auto it = unanchored.begin(); it != unanchored.end();)
          it = Folder(*it) == op.path ? unanchored.erase(it) : std::next(it);
        break;
      case e_Rename:
        if (unsyncedData.erase(op.path)) {
          faults += "renamed before its data was synced: " + op.path + "\n";
          unsyncedData.insert(op.to);
        }
        intoFolder(op.to);
        unsyncedFolders.insert(Folder(op.path));
        unsyncedFolders.insert(Folder(op.to));
        break;
      case e_MakeDirectory:
        intoFolder(op.path);
        unsyncedFolders.insert(Folder(op.path));
        unanchored.insert(op.path);
        break;
      case e_Remove:
        unsyncedFolders.insert(Folder(op.path));
        break;
      }
    }
    for (const std::string& folder : unsyncedFolders)
      faults += "entries not synced in: " + folder + "\n";
    for (const std::string& file : unsyncedData)
      faults += "data not synced: " + file + "\n";
    return faults;
  }

  // The record, one call a line.
  std::string Text() const {
    static const char* const names[] = {"create", "write", "sync",  "sync folder",
                                        "rename", "mkdir", "remove"};
    std::string text;
    for (const Operation& op : m_operations)
      text += std::string(names[op.kind]) + " " + op.path + (op.to.empty() ? "" : " -> " + op.to) + "\n";
    return text;
  }

  // The entries (absolute paths) that a kill or a power cut at any moment
  // of the recorded calls may leave, from those there before: a kill keeps
  // the calls made so far; a power cut keeps those that a later sync of
  // their folder made durable, and any part of the others.
  std::set<std::set<std::string>> CrashStates(const std::set<std::string>& before) const {
    std::set<std::set<std::string>> states;
    for (std::size_t cut = 0; cut <= m_operations.size(); ++cut) {
      std::vector<std::size_t> changes;
      std::vector<bool> durable;
      for (std::size_t i = 0; i < cut; ++i) {
        const Operation& op = m_operations[i];
        if (op.kind == e_Write || op.kind == e_SyncFile || op.kind == e_SyncFolder)
          continue;
        const auto synced = [&](const std::string& folder) {
          for (std::size_t j = i + 1; j < cut; ++j)
            if (m_operations[j].kind == e_SyncFolder && m_operations[j].path == folder)
              return true;
          return false;
        };
        changes.push_back(i);
        durable.push_back(synced(Folder(op.path)) && (op.to.empty() || synced(Folder(op.to))));
      }
      const std::size_t open = static_cast<std::size_t>(std::count(durable.begin(), durable.end(), false));
      for (unsigned long kept = 0; kept < (1ul << std::min<std::size_t>(open, 16)); ++kept) {
        std::set<std::string> entries = before;
        std::size_t bit = 0;
        for (std::size_t c = 0; c < changes.size(); ++c) {
          if (!durable[c] && !((kept >> bit++) & 1))
            continue;
          const Operation& op = m_operations[changes[c]];
          if (op.kind == e_Rename || op.kind == e_Remove)
            entries.erase(op.path);
          if (op.kind != e_Remove)
            entries.insert(op.kind == e_Rename ? op.to : op.path);
        }
        states.insert(entries);
      }
    }
    return states;
  }

private:
  using Seam = tsr::impl::FileOperationsLinux;
  static Seam& Calls() { return Seam::Current(); }

  static std::string Folder(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
  }
  // The path with its folder resolved (the entry itself may be gone).
  static std::string Resolved(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char buffer[PATH_MAX];
    if (!realpath(folder.c_str(), buffer))
      return path;
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return std::string(buffer) == "/" ? "/" + name : std::string(buffer) + "/" + name;
  }
  static std::string PathOf(int fd) {
    char buffer[PATH_MAX];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof(buffer));
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
  }
  void Add(e_Kind kind, const std::string& path, const std::string& to = std::string()) {
    m_operations.push_back({kind, path, to});
  }

  static int Open(const char* path, int flags, mode_t mode) {
    const int fd = s_current->m_real.Open(path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT))
      s_current->Add(e_Create, PathOf(fd));
    return fd;
  }
  static ssize_t Write(int fd, const void* data, std::size_t size) {
    s_current->Add(e_Write, PathOf(fd));
    return s_current->m_real.Write(fd, data, size);
  }
  static int Sync(int fd) {
    struct stat status {};
    const bool folder = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    const int result = s_current->m_real.Sync(fd);
    if (result == 0)
      s_current->Add(folder ? e_SyncFolder : e_SyncFile, PathOf(fd));
    return result;
  }
  static int Rename(const char* from, const char* to) {
    const std::string source = Resolved(from);
    const int result = s_current->m_real.Rename(from, to);
    if (result == 0)
      s_current->Add(e_Rename, source, Resolved(to));
    return result;
  }
  static int Unlink(const char* path) {
    const std::string entry = Resolved(path);
    const int result = s_current->m_real.Unlink(path);
    if (result == 0)
      s_current->Add(e_Remove, entry);
    return result;
  }
  static int MakeDirectory(const char* path, mode_t mode) {
    const int result = s_current->m_real.MakeDirectory(path, mode);
    if (result == 0)
      s_current->Add(e_MakeDirectory, Resolved(path));
    return result;
  }

  inline static RecordedFileOperations* s_current = nullptr;
  Seam m_real;
  std::vector<Operation> m_operations;
};

} // namespace mwtest
