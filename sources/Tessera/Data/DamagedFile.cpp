/*
 * Moves files that can't be used out of the way under a free name and guards the size of
 * documents. The three functions for setting aside build on each other: the outermost one turns
 * exceptions into a result that can be reported. ReadDocumentFile limits what it loads but does
 * not judge it; CheckDocumentSize does that.
 */
#include <Tessera/Data/DamagedFile.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileFault.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Stream.h>

namespace tsr {

bool SetFileAside(const std::wstring& path, const std::wstring& suffix, int maxCopies, std::wstring& aside) {
  FileSystem& fileSystem = FileSystem::Instance();
  aside = path + suffix;
  // With maxCopies = 3 and the suffix ".bad", the names tried for "f" are "f.bad", "f.1.bad" and
  // "f.2.bad". The check after the loop is needed because the last name may be taken too.
  for (int number = 1; number < maxCopies && fileSystem.IsExist(aside); ++number)
    aside = path + L"." + std::to_wstring(number) + suffix;
  if (fileSystem.IsExist(aside))
    return false;
  fileSystem.Move(path, aside);
  return true;
}

bool SetDamagedFileAside(const std::wstring& path, int maxCopies, std::wstring& aside) {
  return SetFileAside(path, L".bad", maxCopies, aside);
}

// On success detail holds the new path, otherwise the reason for the failure. An error text
// already in fault is kept, so the first cause is not overwritten by a later one.
bool TrySetDamagedFileAside(const std::wstring& path, int maxCopies, std::wstring& detail, FileFault& fault) {
  fault.path = path;
  fault.folder = false;
  try {
    if (SetDamagedFileAside(path, maxCopies, detail))
      return true;
    detail = std::to_wstring(maxCopies) + L" damaged copies are kept already.";
  } catch (const Exception& e) {
    detail = e.GetText();
    if (fault.error.empty())
      fault.error = FileException::FaultOf(e).error;
  }
  return false;
}

std::string ReadDocumentFile(const std::wstring& path) {
  RefCounterPtr<InputRandomAccessStream> file;
  FileSystem::Instance().OpenInputFileStream(path, file);
  std::string bytes;
  char piece[1 << 14];
  uint32_t count = 0;
  do {
    file->Read(piece, sizeof(piece), count);
    bytes.append(piece, count);
  } while (count > 0 && bytes.size() <= c_MaxDocumentSize);
  return bytes;
}

void CheckDocumentSize(uint64_t size, const std::wstring& path) {
  if (size > c_MaxDocumentSize)
    FileExceptionStream(
        {path, false, L"File too large: more than " + std::to_wstring(c_MaxDocumentSize) + L" bytes"})
        << L"Player data is corrupt \"" << path << L"\". File too large: more than "
        << static_cast<unsigned long long>(c_MaxDocumentSize) << L" bytes." << ExceptionEnd;
}

void CheckDocumentSizeToWrite(uint64_t size, const std::wstring& path) {
  if (size > c_MaxDocumentSize)
    ExceptionStream() << L"Error writing player data \"" << path << L"\". It would hold "
                      << static_cast<unsigned long long>(size) << L" bytes, more than the "
                      << static_cast<unsigned long long>(c_MaxDocumentSize) << L" a document may hold."
                      << ExceptionEnd;
}

} // namespace tsr
