/*
 * Reads a player's document and sorts the outcomes into loaded, absent, out of reach and damaged.
 * OpenPlayerDocument runs the steps: it looks for the file, reads its bytes, parses them and, if
 * parsing fails, has the file moved aside. Where nothing could be loaded it supplies a new root,
 * so callers can go on with defaults. Its result tells whether the path may be written;
 * PlayerDataWriter keeps it and refuses to save over a file that stayed.
 */
#include <Tessera/Data/PlayerDocument.h>

#include "Data/CompressedDataHeader.h"

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/DamagedFile.h>
#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileFault.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Nucleus/ZlibStreamFactory.h>

namespace tsr {

const wchar_t* const c_SettingsUnreadText = L"Errors/SettingsUnread";

namespace {
const int c_MaxDamagedCopies = 100;
}

std::string ReadPlayerDocument(const PlayerDataStorage& storage, const std::wstring& name) {
  return ReadDocumentFile(storage.GetDataFilePath(name));
}

void ParsePlayerDocument(const PlayerDataStorage& storage, const std::string& bytes, const std::wstring& name,
                         RefCounterPtr<XmlNode>& root) {
  const std::wstring path = storage.GetDataFilePath(name);
  // Checked before the size is narrowed to 32 bits for the stream.
  CheckDocumentSize(bytes.size(), path);
  const RefCounterPtr<MemoryInputStream> file =
      new MemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), path);
  uint32_t size = 0;
  if (impl::CompressedDataHeader::Read(*file, size)) {
    // The position now equals the header's length, so the rest is compressed data: a 1000-byte
    // file read up to position 8 would leave 992 bytes.
    const uint32_t compressed = static_cast<uint32_t>(bytes.size()) - file->GetPosition();
    // The size in the header is only a claim; one that these compressed bytes cannot produce is
    // reported as damage before anything is inflated.
    if (!ZlibStreamFactory::IsReachableSize(compressed, size))
      FileExceptionStream({path, false,
                           L"Its uncompressed size " + std::to_wstring(size) + L" cannot come from " +
                               std::to_wstring(compressed) + L" compressed bytes"})
          << L"Player data is corrupt \"" << file->GetName() << L"\". Its uncompressed size " << size
          << L" cannot come from " << compressed << L" compressed bytes." << ExceptionEnd;
    CheckDocumentSize(size, path);
    RefCounterPtr<InputStream> xml;
    ZlibStreamFactory::CreateInputStream(file.Get(), size, xml);
    XmlFactory::LoadFromStream(*xml, root);
    return;
  }
  // Looking for the header may have moved the position, and plain XML has to be parsed from its
  // first byte.
  file->SetPosition(0, e_RandomAccessOrigin_Begin);
  XmlFactory::LoadFromStream(*file, root);
}

// Returns true when the file was moved, which frees its path for a new document. The detail then
// holds the new place, otherwise why the move failed; both go to the log and the player.
bool SetPlayerDocumentAside(const PlayerDataStorage& storage, const std::wstring& name,
                            const std::wstring& reason, const FileFault& damage) {
  const std::wstring path = storage.GetDataFilePath(name);
  std::wstring detail;
  FileFault fault = damage;
  const bool moved = TrySetDamagedFileAside(path, c_MaxDamagedCopies, detail, fault);
  if (moved)
    LogStream(e_LogRecord_Warning) << L"Damaged document \"" << path << L"\" was moved to \"" << detail
                                   << L"\": " << reason << std::endl;
  else
    LogStream(e_LogRecord_Warning) << L"Damaged document stays at \"" << path << L"\" and is not written: "
                                   << detail << L" " << reason << std::endl;
  // Tell drops a cause it has seen, so with path and reason in the cause the same damage is told
  // once, while different damage to the same file is told again.
  PlayerNotices::Instance().Tell(L"damaged " + path + reason,
                                 moved ? L"Errors/DocumentDamaged" : L"Errors/DocumentDamagedStays",
                                 reason + L"\n" + detail, fault);
  return moved;
}

// False means that a file stays at the path and must not be replaced; the reason is filled in only
// then. A missing, empty or moved file gives true with a new root.
bool OpenPlayerDocument(const PlayerDataStorage& storage, const std::wstring& name,
                        RefCounterPtr<XmlNode>& root, std::wstring& reason, const wchar_t* unreadTextId) {
  // Reading is kept apart from parsing, so that an I/O error is not taken for damage and does not
  // get the file moved.
  std::string bytes;
  try {
    // Only a missing file is absent: one in a folder that cannot be searched
    // is out of reach.
    if (FileSystem::Instance().CheckExist(storage.GetDataFilePath(name)))
      bytes = ReadPlayerDocument(storage, name);
  } catch (const Exception& e) {
    // Out of reach for now: the defaults serve and the file stays as it is.
    reason = e.GetText();
    PlayerNotices::Instance().Tell(L"unread " + storage.GetDataFilePath(name) + reason, unreadTextId, e);
    XmlFactory::CreateNewRoot(name, root);
    return false;
  }
  // An empty document holds the defaults.
  bool movable = true;
  // A missing file and an empty one both arrive here without bytes, skip the parsing and remain
  // writable.
  if (!bytes.empty()) {
    try {
      ParsePlayerDocument(storage, bytes, name, root);
      return true;
    } catch (const Exception& e) {
      // One that stays where it is counts as unread: it is never written over.
      movable = SetPlayerDocumentAside(storage, name, e.GetText(), FileException::FaultOf(e));
      if (!movable)
        reason = e.GetText();
    }
  }
  // Also replaces whatever a failed parse may have left in the root.
  XmlFactory::CreateNewRoot(name, root);
  return movable;
}

} // namespace tsr
