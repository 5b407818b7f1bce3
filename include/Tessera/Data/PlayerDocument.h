#pragma once

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/FileFault.h>

#include <string>

namespace tsr {

class PlayerDataStorage;

// What the player is told of settings that cannot be read now: they are not
// saved either until they can be.
extern const wchar_t* const c_SettingsUnreadText;

// A per-player document is read in two steps, so that a file out of reach
// (no permission, an I/O error) is told from a damaged one: only a document
// read whole that does not parse is damaged.

// The document's bytes, read whole; throws when the file cannot be read.
std::string ReadPlayerDocument(const PlayerDataStorage& storage, const std::wstring& name);
// Either form of the document from its bytes; throws when they are no whole
// document.
void ParsePlayerDocument(const PlayerDataStorage& storage, const std::string& bytes, const std::wstring& name,
                         RefCounterPtr<XmlNode>& root);
// Moves a damaged document to "<name>.dat.bad" (earlier ones are kept), logs
// it and tells the player. False when it stays where it is (every name for a
// copy taken, or the move failed): it must then not be written over.
bool SetPlayerDocumentAside(const PlayerDataStorage& storage, const std::wstring& name,
                            const std::wstring& reason, const FileFault& damage = FileFault());
// The document, or an empty root named after it when it is missing, empty
// (the defaults), damaged (set aside) or cannot be read now (left alone).
// The player is told of the last two (of one that cannot be read, with the
// text of unreadTextId). False, with the reason, when the file stays where it
// is: unread, or damaged and not set aside.
bool OpenPlayerDocument(const PlayerDataStorage& storage, const std::wstring& name,
                        RefCounterPtr<XmlNode>& root, std::wstring& reason,
                        const wchar_t* unreadTextId = L"Errors/DocumentRead");

} // namespace tsr
