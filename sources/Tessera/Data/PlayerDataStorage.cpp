/*
 * Maps each document name to a .dat file in a folder named after the player's id, and carries
 * whole XML documents between memory and that file. Saving builds the complete file in memory,
 * plain or compressed as PlayerManager says, and only then touches the old one. Loading goes
 * through the functions of PlayerDocument, which tell the two forms apart by the header, so files
 * written under either setting stay readable.
 */
#include <Tessera/Data/PlayerDataStorage.h>

#include "Data/CompressedDataHeader.h"

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/DamagedFile.h>
#include <Tessera/Data/Player.h>
#include <Tessera/Data/PlayerDocument.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Guid.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>
#include <Tessera/Nucleus/ZlibStreamFactory.h>

namespace tsr {

std::wstring PlayerDataStorage::GetDataDirectory() const {
  return PlayerManager::GetDataDirectory() + L"/" +
         GuidFactory::Instance().CreateGuidString(m_player.GetId());
}

std::wstring PlayerDataStorage::GetDataFilePath(const std::wstring& name) const {
  return GetDataDirectory() + L"/" + name + L".dat";
}

bool PlayerDataStorage::IsExist(const std::wstring& name) const {
  return FileSystem::Instance().IsExist(GetDataFilePath(name));
}

void PlayerDataStorage::Remove(const std::wstring& name) {
  FileSystem::Instance().RemoveFile(GetDataFilePath(name));
}

void PlayerDataStorage::Rename(const std::wstring& from, const std::wstring& to) {
  const std::wstring source = GetDataFilePath(from);
  FileSystem& fileSystem = FileSystem::Instance();
  if (!fileSystem.IsExist(source))
    return;
  // rename replaces the target in one step: there is never a moment without it.
  fileSystem.Move(source, GetDataFilePath(to));
}

void PlayerDataStorage::RemoveAll() {
  FileSystem::Instance().RemoveDirectory(GetDataDirectory());
}

// Errors of reading or parsing reach the caller and the file is left where it is;
// OpenPlayerDocument is the way in that falls back to defaults.
void PlayerDataStorage::Load(const std::wstring& name, RefCounterPtr<XmlNode>& root) const {
  ParsePlayerDocument(*this, ReadPlayerDocument(*this, name), name, root);
}

void PlayerDataStorage::Save(const XmlNode& root, const std::wstring& name) {
  FileSystem& fileSystem = FileSystem::Instance();
  fileSystem.CreateDirectory(GetDataDirectory());
  const std::wstring path = GetDataFilePath(name);

  // The whole file is made in memory and then replaces the old one at once.
  RefCounterPtr<MemoryOutputStream> file = new MemoryOutputStream(path);
  if (PlayerManager::Instance().GetDataCompression()) {
    RefCounterPtr<MemoryOutputStream> xml = new MemoryOutputStream(path);
    XmlFactory::SaveToStream(*xml, root);
    // Loading checks the uncompressed size as well as the file's, so both are checked before
    // writing.
    CheckDocumentSizeToWrite(xml->GetSize(), path);
    // The XML size goes first and uncompressed: the loader needs it before it can inflate the
    // rest.
    impl::CompressedDataHeader::Write(*file, xml->GetSize());
    RefCounterPtr<OutputStream> zlib;
    ZlibStreamFactory::CreateOutputStream(file.Get(), zlib);
    if (xml->GetSize() > 0)
      zlib->Write(xml->GetData().data(), xml->GetSize());
    // This has to happen before the size and bytes of the file are taken below, or the end of the
    // compressed data would be missing.
    zlib = nullptr; // finishes the zlib data
  } else {
    XmlFactory::SaveToStream(*file, root);
  }
  CheckDocumentSizeToWrite(file->GetData().size(), path);
  fileSystem.WriteFileAtomically(path, file->GetData().data(), file->GetData().size());
}

} // namespace tsr
