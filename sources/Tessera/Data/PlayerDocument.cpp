#include <Tessera/Data/PlayerDocument.h>

#include "Data/CompressedDataHeader.h"

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/DamagedFile.h>
#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Nucleus/ZlibStreamFactory.h>

namespace tsr {

namespace {
const int c_MaxDamagedCopies = 100;
}

std::string ReadPlayerDocument(const PlayerDataStorage& storage, const std::wstring& name) {
  return ReadWholeFile(storage.GetDataFilePath(name));
}

void ParsePlayerDocument(const PlayerDataStorage& storage, const std::string& bytes, const std::wstring& name,
                         RefCounterPtr<XmlNode>& root) {
  const RefCounterPtr<MemoryInputStream> file =
      new MemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), storage.GetDataFilePath(name));
  uint32_t size = 0;
  if (impl::CompressedDataHeader::Read(*file, size)) {
    const uint32_t compressed = static_cast<uint32_t>(bytes.size()) - file->GetPosition();
    if (!ZlibStreamFactory::IsReachableSize(compressed, size))
      ExceptionStream() << L"Player data is corrupt \"" << file->GetName() << L"\". Its uncompressed size "
                        << size << L" cannot come from " << compressed << L" compressed bytes."
                        << ExceptionEnd;
    RefCounterPtr<InputStream> xml;
    ZlibStreamFactory::CreateInputStream(file.Get(), size, xml);
    XmlFactory::LoadFromStream(*xml, root);
    return;
  }
  file->SetPosition(0, e_RandomAccessOrigin_Begin);
  XmlFactory::LoadFromStream(*file, root);
}

void SetPlayerDocumentAside(const PlayerDataStorage& storage, const std::wstring& name,
                            const std::wstring& reason) {
  const std::wstring path = storage.GetDataFilePath(name);
  std::wstring told = reason;
  try {
    std::wstring aside;
    if (SetDamagedFileAside(path, c_MaxDamagedCopies, aside)) {
      LogStream(e_LogRecord_Warning) << L"Damaged document \"" << path << L"\" was moved to \"" << aside
                                     << L"\": " << reason << std::endl;
      told += L"\n" + aside;
    } else {
      LogStream(e_LogRecord_Warning) << L"Damaged document stays at \"" << path << L"\": "
                                     << c_MaxDamagedCopies << L" damaged copies are kept already."
                                     << std::endl;
    }
  } catch (const Exception& e) {
    // A folder that cannot be changed keeps it where it is.
    LogStream(e_LogRecord_Warning) << L"Damaged document stays at \"" << path << L"\": " << e.GetText()
                                   << std::endl;
    told += L"\n" + e.GetText();
  }
  PlayerNotices::Instance().Tell(L"damaged " + path + reason,
                                 PlayerNotices::Compose(L"Errors/DocumentDamaged", told));
}

bool OpenPlayerDocument(const PlayerDataStorage& storage, const std::wstring& name,
                        RefCounterPtr<XmlNode>& root, std::wstring& reason) {
  std::string bytes;
  try {
    if (storage.IsExist(name))
      bytes = ReadPlayerDocument(storage, name);
  } catch (const Exception& e) {
    // Out of reach for now: the defaults serve and the file stays as it is.
    reason = e.GetText();
    PlayerNotices::Instance().Tell(L"unread " + storage.GetDataFilePath(name) + reason,
                                   PlayerNotices::Compose(L"Errors/DocumentRead", reason));
    XmlFactory::CreateNewRoot(name, root);
    return false;
  }
  // An empty document holds the defaults.
  if (!bytes.empty()) {
    try {
      ParsePlayerDocument(storage, bytes, name, root);
      return true;
    } catch (const Exception& e) {
      SetPlayerDocumentAside(storage, name, e.GetText());
    }
  }
  XmlFactory::CreateNewRoot(name, root);
  return true;
}

} // namespace tsr
