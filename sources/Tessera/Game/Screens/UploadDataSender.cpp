/*
 * Collects files for an upload and sends them in one HTTP POST. Both collecting functions pass
 * each candidate through the same check, which admits regular files until the size limit is used
 * up. The sender attaches its files on construction, and Send is then called repeatedly until it
 * returns true or throws.
 */
#include <Tessera/Game/Screens/UploadDataSender.h>

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace tsr {
namespace impl {

namespace {

// Adds the file when it is a regular file (not through a link) that fits.
void AddIfFits(const std::string& path, unsigned long long& total, std::vector<std::wstring>& files) {
  struct stat info {};
  // lstat looks at the entry itself and does not follow links, so a link fails the regular-file
  // test. Folders and unreadable entries are dropped without a message.
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
      LogStream(e_LogRecord_Warning) << L"Upload skips a link: " << CharConv::U8ToW(path);
    return;
  }
  const unsigned long long size = static_cast<unsigned long long>(info.st_size);
  // Comparing with the remaining room avoids a sum that could overflow, and total stays within the
  // limit, so the difference does not go below zero. With a limit of 100 and 70 used, a file of 40
  // is skipped, but a later one of 20 is still taken.
  if (size > c_MaxUploadBytes - total) {
    LogStream(e_LogRecord_Warning) << L"Upload skips a file beyond the size limit: " << CharConv::U8ToW(path);
    return;
  }
  total += size;
  files.push_back(CharConv::U8ToW(path));
}

} // namespace

std::vector<std::wstring> CollectUploadFiles(const std::wstring& folder) {
  std::vector<std::string> names;
  const std::string base = CharConv::WToU8(folder);
  if (DIR* dir = opendir(base.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..")
        names.push_back(name);
    }
    closedir(dir);
  }
  // readdir gives no fixed order. Sorting makes it repeatable which files get in when the limit is
  // short. A folder that cannot be opened gives an empty list.
  std::sort(names.begin(), names.end());
  std::vector<std::wstring> files;
  unsigned long long total = 0;
  for (const std::string& name : names)
    AddIfFits(base + "/" + name, total, files);
  return files;
}

std::vector<std::wstring> CollectUploadFile(const std::wstring& path) {
  std::vector<std::wstring> files;
  unsigned long long total = 0;
  AddIfFits(CharConv::WToU8(path), total, files);
  return files;
}

UploadDataSender::UploadDataSender(const std::wstring& url, const std::vector<std::wstring>& files,
                                   const std::wstring& field, bool numbered, const std::wstring& readyLog)
    : m_post(new HttpPost(url, true)) {
  int number = 0;
  for (const std::wstring& file : files) {
    // With numbering, "dataFile" becomes dataFile1, dataFile2 and so on; without it, all files
    // share one field name.
    const std::wstring name = numbered ? field + std::to_wstring(++number) : field;
    const std::size_t size = m_post->AddFileData(name, file);
    LogStream(e_LogRecord_Info) << readyLog << L" Size: " << static_cast<unsigned long long>(size)
                                << L" Path: " << file;
  }
}

bool UploadDataSender::Send() {
  std::wstring reply;
  // False means no reply yet, not failure. A finished request must answer exactly SUCCESS; other
  // text is thrown as an exception.
  if (!m_post->Perform(reply))
    return false;
  if (reply != L"SUCCESS")
    ExceptionStream() << L"Server error: " << reply << ExceptionEnd;
  return true;
}

} // namespace impl
} // namespace tsr
