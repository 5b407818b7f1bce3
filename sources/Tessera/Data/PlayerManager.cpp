#include <Tessera/Data/PlayerManager.h>

#include <Tessera/Data/DamagedFile.h>
#include <Tessera/Data/PlayerListenerFailure.h>
#include <Tessera/Data/PlayerNotices.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Game/QuitException.h>
#include <Tessera/Nucleus/ApplicationDataSaving.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Guid.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>
#include <Tessera/Nucleus/NotDurableException.h>
#include <Tessera/Nucleus/Stream.h>
#include <Tessera/Nucleus/StringUtility.h>
#include <Tessera/Tools/ApplicationStatistics.h>

#include <algorithm>
#include <cwctype>
#include <exception>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(PlayerManager)

namespace {

const wchar_t* const c_DocumentName = L"PlayerManager.xml";
const int c_MaxDamagedCopies = 100;
// The fault of the damage the last load found: what the player's box says
// of the list set aside.
FileFault g_listDamage;

std::wstring GuidText(const Guid& id) {
  return GuidFactory::Instance().CreateGuidString(id);
}

} // namespace

std::wstring PlayerManager::GetDataDirectory() {
  return ApplicationDataStorage::Instance().GetDataDirectory(L"UserData");
}

std::wstring PlayerManager::GetDocumentPath() {
  return GetDataDirectory() + L"/" + c_DocumentName;
}

PlayerManager::PlayerManager() {
  // The services used here are created first, so that they outlive the manager.
  FileSystem::Instance();
  GuidFactory::Instance();
  ApplicationDataStorage& storage = ApplicationDataStorage::Instance();
  DebugLog::Instance();

  m_defaultPlayer = new Player(Guid(), L"Default");
  m_activePlayer = m_defaultPlayer;
  LoadDocument();
  LogStream(e_LogRecord_Info) << L"Active player: " << m_activePlayer->GetName() << L" Id: "
                              << GuidText(m_activePlayer->GetId());
  storage.AddSink(*this);
}

PlayerManager::~PlayerManager() {
  ApplicationDataStorage::Instance().RemoveSink(*this);
}

void PlayerManager::OnApplicationDataLocationChanged(ApplicationDataStorage&) {
  LoadDocument();
  Signal(&PlayerManagerEventSink::OnPlayerManagerReloaded, *this);
}

void PlayerManager::LoadDocument() {
  m_players.clear();
  m_activePlayer = m_defaultPlayer;
  m_listStays.clear();
  const std::wstring path = GetDocumentPath();
  // A list that cannot be read, or even looked for (a link that loops, an
  // I/O error), is not damaged, but it is out of reach like one that cannot
  // be set aside: it stays, is never written over, and the players come from
  // their folders for this run. Only a missing list is none.
  std::string bytes;
  try {
    if (!FileSystem::Instance().CheckExist(path))
      return;
    bytes = ReadDocumentFile(path);
  } catch (const Exception& e) {
    LogStream(e_LogRecord_Error) << L"Player list could not be read: " << e.GetText();
    m_listStays = L"it could not be read and stays where it is";
    AddPlayersFromFolders();
    ChooseActivePlayer(Guid());
    PlayerNotices::Instance().Tell(L"unread " + path, L"Errors/PlayerListUnread", e);
    return;
  }
  Guid active;
  std::wstring damage;
  g_listDamage = FileFault();
  try {
    CheckDocumentSize(bytes.size(), path);
    RefCounterPtr<MemoryInputStream> stream =
        new MemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), path);
    damage = ReadDocument(*stream, active);
  } catch (const Exception& e) {
    damage = e.GetText();
    g_listDamage = FileException::FaultOf(e);
  }
  if (!damage.empty())
    AddPlayersFromFolders();
  ChooseActivePlayer(active);
  if (!damage.empty())
    SetDamagedDocumentAside(path, damage);
}

std::wstring PlayerManager::ReadDocument(InputStream& stream, Guid& active) {
  RefCounterPtr<XmlNode> root;
  XmlFactory::LoadFromStream(stream, root);
  if (root->GetName() != L"PlayerManager")
    return L"The root element is \"" + root->GetName() + L"\", not \"PlayerManager\".";
  GuidFactory& guids = GuidFactory::Instance();
  std::wstring damage;

  RefCounterPtr<XmlNode> list;
  if (root->GetChild(L"Players", list)) {
    // Bounded by the document: every pass moves to the next sibling.
    for (RefCounterPtr<XmlNode> entry = list->GetFirstChild(); entry; entry = entry->GetNextSibling()) {
      if (entry->GetName() != L"Player")
        continue;
      try {
        Guid id;
        guids.ParseGuidString(entry->GetString(L"Id", std::wstring()), id);
        if (id.IsNull())
          entry->ThrowInvalidChildException(L"Id");
        const std::wstring name = entry->GetString(L"Name", std::wstring());
        if (WStringUtility::Trim(name, L" ").empty())
          entry->ThrowInvalidChildException(L"Name");
        RefCounterPtr<Player> known;
        if (GetPlayer(id, known))
          continue;
        m_players.push_back(new Player(id, name));
      } catch (const Exception& e) {
        // A broken entry loses nothing else: the others are still read.
        if (damage.empty())
          damage = e.GetText();
      }
    }
  }
  guids.ParseGuidString(root->GetString(L"ActivePlayer", std::wstring()), active);
  return damage;
}

// A damaged list may have lost players whose folders are still there: each
// comes back with its id and, where its own settings keep it, its name.
void PlayerManager::AddPlayersFromFolders() {
  GuidFactory& guids = GuidFactory::Instance();
  std::vector<std::wstring> folders;
  try {
    RefCounterPtr<DirectoryEnumerator> entries;
    FileSystem::Instance().EnumDirectory(GetDataDirectory(), entries);
    RefCounterPtr<DirectoryEntry> entry;
    while (entries->Next(entry)) {
      Guid id;
      RefCounterPtr<Player> known;
      // The default player's folder and the listed players' are known.
      if (entry->IsDirectory() && guids.ParseGuidString(entry->GetName(), id) &&
          guids.CreateGuidString(id) == entry->GetName() && !GetPlayer(id, known))
        folders.push_back(entry->GetName());
    }
  } catch (const Exception& e) {
    LogStream(e_LogRecord_Error) << L"Player folders could not be listed: " << e.GetText();
  }
  std::sort(folders.begin(), folders.end());
  for (const std::wstring& folder : folders) {
    Guid id;
    guids.ParseGuidString(folder, id);
    RefCounterPtr<Player> player = new Player(id, FoundPlayerName(id));
    m_players.push_back(player);
    LogStream(e_LogRecord_Info) << L"Player found in its folder." << L" Name: " << player->GetName()
                                << L" Id: " << folder;
  }
}

// The name the player's settings keep, else "Player <n>"; never one in use.
std::wstring PlayerManager::FoundPlayerName(const Guid& id) const {
  std::wstring name;
  try {
    const RefCounterPtr<Player> player = new Player(id, L"?");
    if (player->DataStorage().IsExist(c_PD_Framework)) {
      RefCounterPtr<XmlNode> root;
      player->DataStorage().Load(c_PD_Framework, root);
      name = WStringUtility::Trim(root->GetString(c_PD_PlayerName, std::wstring()), L" ");
    }
  } catch (const Exception& e) {
    LogStream(e_LogRecord_Warning) << L"The name of player " << GuidText(id) << L" is not found: "
                                   << e.GetText();
  }
  RefCounterPtr<Player> other;
  // Bounded: every pass takes a name that no later pass can find in use.
  for (std::size_t number = 1; name.empty() || GetPlayer(name, other); ++number)
    name = L"Player " + std::to_wstring(number);
  return name;
}

void PlayerManager::ChooseActivePlayer(const Guid& active) {
  RefCounterPtr<Player> player;
  if (GetPlayer(active, player))
    m_activePlayer = player;
  if (m_activePlayer->IsDefault() && !m_players.empty())
    m_activePlayer = m_players.front();
}

// The damaged list is kept beside a fresh one of the players found, so that
// the next start finds a whole list. One that cannot be set aside (every name
// for a copy taken, a read-only folder) stays and is never written over.
void PlayerManager::SetDamagedDocumentAside(const std::wstring& path, const std::wstring& damage) {
  std::wstring detail;
  FileFault fault = g_listDamage;
  const bool moved = TrySetDamagedFileAside(path, c_MaxDamagedCopies, detail, fault);
  if (!moved)
    m_listStays = L"it is damaged and stays where it is";
  std::wstring told = damage + L"\n" + detail;
  if (moved) {
    LogStream(e_LogRecord_Warning) << L"Player list is damaged. It was moved to \"" << detail << L"\"; "
                                   << static_cast<unsigned long>(m_players.size()) << L" player(s) kept.";
    try {
      SaveDocument();
    } catch (const Exception& e) {
      LogStream(e_LogRecord_Error) << L"Player list could not be written: " << e.GetText();
      told += L"\n" + e.GetText();
      if (fault.error.empty())
        fault.error = FileException::FaultOf(e).error;
    }
  } else {
    LogStream(e_LogRecord_Warning) << L"Player list is damaged. It stays at \"" << path
                                   << L"\" and is not written: " << detail << L" "
                                   << static_cast<unsigned long>(m_players.size()) << L" player(s) kept.";
  }
  PlayerNotices::Instance().Tell(
      L"damaged " + path, moved ? L"Errors/PlayerListRebuilt" : L"Errors/DocumentDamagedStays", told, fault);
}

namespace {
// The list, and why it stays.
FileFault ListStays(const std::wstring& why) {
  std::wstring words = why;
  words[0] = static_cast<wchar_t>(std::towupper(words[0]));
  return FileFault{PlayerManager::GetDocumentPath(), false, words};
}
} // namespace

std::wstring PlayerManager::ListNotWritten() const {
  return L"The player list is not written: \"" + GetDocumentPath() + L"\". " + ListStays(m_listStays).error +
         L".";
}

void PlayerManager::SaveDocument() const {
  SaveDocument(m_players, m_activePlayer);
}

void PlayerManager::SaveDocument(const std::vector<RefCounterPtr<Player>>& players,
                                 const RefCounterPtr<Player>& active) const {
  const std::wstring unconfirmed = WriteDocument(players, active);
  if (!unconfirmed.empty())
    PlayerNotices::Instance().Tell(L"list not durable " + GetDocumentPath(), L"Errors/PlayerListNotDurable",
                                   unconfirmed);
}

std::wstring PlayerManager::WriteDocument(const std::vector<RefCounterPtr<Player>>& players,
                                          const RefCounterPtr<Player>& active) const {
  // The player was told that nothing is saved in a run whose data folder
  // could not be made: the players live in memory.
  if (IsSavingNothing()) {
    LogStream(e_LogRecord_Warning) << L"The player list is not written: nothing is saved in this run.";
    return std::wstring();
  }
  if (!m_listStays.empty())
    throw FileException(ListNotWritten(), ListStays(m_listStays));
  GuidFactory& guids = GuidFactory::Instance();
  RefCounterPtr<XmlNode> root;
  XmlFactory::CreateNewRoot(L"PlayerManager", root);
  RefCounterPtr<XmlNode> list;
  root->AddChild(L"Players", list);
  for (const auto& player : players) {
    RefCounterPtr<XmlNode> entry;
    list->AddChild(L"Player", entry);
    entry->SetString(L"Id", guids.CreateGuidString(player->GetId()), false);
    entry->SetString(L"Name", player->GetName(), false);
  }
  root->SetString(L"ActivePlayer", guids.CreateGuidString(active->GetId()), false);

  RefCounterPtr<MemoryOutputStream> text = new MemoryOutputStream(GetDocumentPath());
  XmlFactory::SaveToStream(*text, *root);
  CheckDocumentSizeToWrite(text->GetSize(), GetDocumentPath());
  FileSystem::Instance().CreateDirectory(GetDataDirectory());
  try {
    FileSystem::Instance().WriteFileAtomically(GetDocumentPath(), text->GetData().data(),
                                               text->GetData().size());
  } catch (const NotDurableException& e) {
    // The new list is in place: the change is made, and memory follows it.
    LogStream(e_LogRecord_Warning) << L"The player list was written but may not survive a power cut: "
                                   << e.GetText();
    return e.GetText();
  }
  return std::wstring();
}

// The folder is synced once more. A list still not confirmed is told with
// that sync's folder and words, and that the files are kept for it.
bool PlayerManager::ConfirmDocument(const std::wstring& unconfirmed) const {
  try {
    FileSystem::Instance().SyncFolder(GetDataDirectory());
    LogStream(e_LogRecord_Info) << L"The player list is confirmed by a second sync.";
    return true;
  } catch (const Exception& e) {
    LogStream(e_LogRecord_Warning) << L"The player list is still not confirmed: " << e.GetText();
    const std::wstring reason = unconfirmed + L"\n" + e.GetText();
    PlayerNotices& notices = PlayerNotices::Instance();
    notices.Tell(L"list not durable " + GetDocumentPath(), L"Errors/PlayerListNotDurable", reason,
                 FileException::FaultOf(e));
    notices.Tell(L"kept unconfirmed " + reason, L"Errors/PlayerDeleteFilesKept", reason,
                 FileException::FaultOf(e));
    return false;
  }
}

// Any tsr::Exception of a listener (a file's among them) is the change's
// failure in the listener's words; a quit, and a foreign exception, leave
// as thrown.
void PlayerManager::ThrowListenerFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const impl::QuitException&) {
    throw;
  } catch (const Exception& e) {
    throw PlayerListenerFailure(e.GetText(), FileException::FaultOf(e));
  } catch (const std::exception& e) {
    throw PlayerListenerFailure(CharConv::U8ToW(e.what()), FileFault());
  }
}

void PlayerManager::GetAllPlayers(bool includeDefault, std::vector<RefCounterPtr<Player>>& players) const {
  players = m_players;
  if (includeDefault)
    players.push_back(m_defaultPlayer);
}

namespace {
// The first listed player that matches, else the default player when it does.
template <class Match>
bool FindPlayer(const std::vector<RefCounterPtr<Player>>& players, const RefCounterPtr<Player>& defaultPlayer,
                Match matches, RefCounterPtr<Player>& player) {
  const auto found = std::find_if(players.begin(), players.end(), matches);
  if (found != players.end()) {
    player = *found;
    return true;
  }
  if (matches(defaultPlayer)) {
    player = defaultPlayer;
    return true;
  }
  return false;
}
} // namespace

bool PlayerManager::GetPlayer(const std::wstring& name, RefCounterPtr<Player>& player) const {
  const std::wstring wanted = CharConv::ToLower(WStringUtility::Trim(name, L" "));
  return FindPlayer(
      m_players, m_defaultPlayer,
      [&](const RefCounterPtr<Player>& p) { return CharConv::ToLower(p->GetName()) == wanted; }, player);
}

bool PlayerManager::GetPlayer(const Guid& id, RefCounterPtr<Player>& player) const {
  return FindPlayer(
      m_players, m_defaultPlayer, [&](const RefCounterPtr<Player>& p) { return p->GetId() == id; }, player);
}

void PlayerManager::CreateNewPlayer(const std::wstring& name, RefCounterPtr<Player>& player) {
  RefCounterPtr<Player> existing;
  if (GetPlayer(name, existing))
    ExceptionStream() << L"Error creating new player. Player with specified name already exist."
                      << L" Name = \"" << name << L"\"." << ExceptionEnd;
  RefCounterPtr<Player> created = new Player(GuidFactory::Instance().GenerateNewGuid(), name);
  if (m_activePlayer->IsDefault())
    created->SetLeftHanded(m_defaultPlayer->IsLeftHanded());
  // The list is written with the player first: a failed write leaves no
  // player that exists only in memory.
  std::vector<RefCounterPtr<Player>> players = m_players;
  players.push_back(created);
  SaveDocument(players, m_activePlayer);
  m_players.swap(players);
  player = created;
  LogStream(e_LogRecord_Info) << L"New player created." << L" Name: " << created->GetName() << L" Id: "
                              << GuidText(created->GetId());
  Signal(&PlayerManagerEventSink::OnPlayerCreated, *this, created);
}

// A change of player takes whole effect or none: the list naming the new
// active player is written first. A list that stays is not written; the
// change then holds for this run only, and the player is told so.
void PlayerManager::SetActivePlayer(Player& player) {
  if (m_activePlayer.Get() == &player)
    return;
  const RefCounterPtr<Player> chosen = &player;
  if (m_listStays.empty()) {
    SaveDocument(m_players, chosen);
  } else {
    LogStream(e_LogRecord_Warning) << L"Active player changed for this run only. " << ListNotWritten();
    PlayerNotices::Instance().Tell(L"active player not kept " + GetDocumentPath(),
                                   L"Errors/PlayerChangeThisRun", ListNotWritten(), ListStays(m_listStays));
  }
  MakeActive(chosen);
}

void PlayerManager::MakeActive(const RefCounterPtr<Player>& player) {
  const std::exception_ptr failure = MakeActiveAndTell(player);
  if (failure)
    ThrowListenerFailure(failure);
}

// The change is made before the listeners hear of it; one that fails
// neither undoes it nor keeps it from the others.
std::exception_ptr PlayerManager::MakeActiveAndTell(const RefCounterPtr<Player>& player) {
  const RefCounterPtr<Player> previous = m_activePlayer;
  m_activePlayer = player;
  LogStream(e_LogRecord_Info) << L"Active player changed." << L" Name: " << player->GetName() << L" Id: "
                              << GuidText(player->GetId());
  std::exception_ptr failure;
  try {
    Signal(&PlayerManagerEventSink::OnActivePlayerChanged, *this, previous);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!player->IsDefault())
    ApplicationStatistics::LogActiveUserName();
  return failure;
}

// The player leaves the list on disk before any of his files goes: a stop
// or a power cut on the way leaves no listed player without his games. A
// list that cannot be written refuses the removal before anything changes;
// one in place that the disk does not confirm makes it, but his folder stays
// (and the player is told). Files that could not be removed are reported
// once the player is gone from the list; so is a listener's failure, which
// stops nothing of the removal.
void PlayerManager::RemovePlayer(Player& player) {
  if (player.IsDefault())
    ExceptionStream() << L"Error removing player. Default player can not be removed." << ExceptionEnd;
  const RefCounterPtr<Player> removed = &player;
  std::vector<RefCounterPtr<Player>> players = m_players;
  players.erase(std::remove(players.begin(), players.end(), removed), players.end());
  const bool active = m_activePlayer == removed;
  const std::wstring unconfirmed = WriteDocument(players, active ? m_defaultPlayer : m_activePlayer);
  m_players.swap(players);
  const bool confirmed = unconfirmed.empty() || ConfirmDocument(unconfirmed);
  // The listeners store the leaving player's settings in his folder: it is
  // removed after them.
  std::exception_ptr listenerFailure;
  if (active)
    listenerFailure = MakeActiveAndTell(m_defaultPlayer);
  std::wstring failure;
  FileFault fault;
  try {
    if (confirmed)
      removed->DataStorage().RemoveAll();
    else
      LogStream(e_LogRecord_Warning) << L"The files of the removed player are kept: "
                                     << removed->DataStorage().GetDataDirectory();
  } catch (const Exception& e) {
    failure = e.GetText();
    fault = FileException::FaultOf(e);
    LogStream(e_LogRecord_Error) << L"The files of the removed player were not all removed: " << failure;
  }
  LogStream(e_LogRecord_Info) << L"Player removed." << L" Name: " << removed->GetName() << L" Id: "
                              << GuidText(removed->GetId());
  try {
    Signal(&PlayerManagerEventSink::OnPlayerRemoved, *this, removed);
  } catch (...) {
    if (!listenerFailure)
      listenerFailure = std::current_exception();
  }
  if (!failure.empty())
    throw FileException(failure, fault);
  if (listenerFailure)
    ThrowListenerFailure(listenerFailure);
}

void PlayerManager::RemovePlayers(const std::vector<RefCounterPtr<Player>>& players) {
  for (const auto& player : players)
    RemovePlayer(*player);
}

// The list is emptied on disk before any folder goes, and not at all while
// it stays: then nothing is removed. Nothing is removed either while the disk
// does not confirm the empty list.
void PlayerManager::RemoveAllPlayers() {
  const std::wstring unconfirmed = WriteDocument(std::vector<RefCounterPtr<Player>>(), m_defaultPlayer);
  const bool confirmed = unconfirmed.empty() || ConfirmDocument(unconfirmed);
  std::exception_ptr listenerFailure;
  if (!m_activePlayer->IsDefault())
    listenerFailure = MakeActiveAndTell(m_defaultPlayer);
  std::wstring failure;
  FileFault fault;
  try {
    if (confirmed)
      FileSystem::Instance().RemoveDirectory(GetDataDirectory());
  } catch (const Exception& e) {
    failure = e.GetText();
    fault = FileException::FaultOf(e);
    LogStream(e_LogRecord_Error) << L"The players' files were not all removed: " << failure;
  }
  const std::vector<RefCounterPtr<Player>> removed = m_players;
  for (const auto& player : removed) {
    try {
      Signal(&PlayerManagerEventSink::OnPlayerRemoved, *this, player);
    } catch (...) {
      if (!listenerFailure)
        listenerFailure = std::current_exception();
    }
  }
  m_players.clear();
  LogStream(e_LogRecord_Info) << L"All players removed. All settings dropped.";
  if (!failure.empty())
    throw FileException(failure, fault);
  if (listenerFailure)
    ThrowListenerFailure(listenerFailure);
}

void PlayerManager::SetDataCompression(bool compression) {
  m_dataCompression = compression;
  LogStream(e_LogRecord_Info) << L"Player data compression changed: " << (compression ? L"1" : L"0");
}

PlayerDataStorage& ActivePlayerDataStorage() {
  return PlayerManager::Instance().GetActivePlayer()->DataStorage();
}

PlayerDataStorage& DefaultPlayerDataStorage() {
  return PlayerManager::Instance().GetDefaultPlayer()->DataStorage();
}

} // namespace tsr
