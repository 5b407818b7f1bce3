/*
 * Throws exceptions that carry a FileFault and recovers it by dynamic cast; another kind of
 * Exception gives a default FileFault.
 */
#include <Tessera/Nucleus/FileFault.h>

namespace tsr {

FileFault FileException::FaultOf(const Exception& e) {
  const auto* file = dynamic_cast<const FileException*>(&e);
  return file ? file->GetFault() : FileFault();
}

void FileException::Throw(const std::wstring& message, const FileFault& fault) {
  throw FileException(message, fault);
}

} // namespace tsr
