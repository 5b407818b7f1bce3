#include "PlayersFixture.h"
#include "Support/FaultyFileSystem.h"
#include "Support/ScopedEnv.h"

#include "Nucleus/Linux/FileOperationsLinux.h"

#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerDataWriter.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/ApplicationDataSaving.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileFault.h>
#include <Tessera/Nucleus/FileSystem.h>

#include <cerrno>
#include <functional>

using namespace tsr;

namespace {

class PlayerNoticesTest : public mwtest::PlayersFixture {};

// The player's settings are read before any language is chosen: what the
// player is told about them is composed when it is shown, in the language
// chosen by then, with the reason.
TEST_F(PlayerNoticesTest, TextsAreComposedInTheLanguageChosenWhenTheyAreTaken) {
  const PlayerDataStorage& storage = PlayerManager::Instance().GetDefaultPlayer()->DataStorage();
  const std::string folder = "00000000-0000-0000-0000-000000000000/";
  PutUserData(folder + "framework.dat", "<framework><Settings>");
  PutUserData(folder + "progress.dat", "<progress/>");
  {
    mwtest::FaultyFileSystem disk;
    disk.Fail(mwtest::FaultyFileSystem::e_Read, "progress.dat", EACCES);
    PlayerDataReader settings(storage, L"framework");
    PlayerDataReader progress(storage, L"progress");
  }

  ResourceLoader::Instance().SetLanguageId(L"DE");
  PutData("GameData/xml/text_framework.xml",
          "<Texts><Errors><SettingsUnread><DE>Nicht gelesen.</DE></SettingsUnread>"
          "<DocumentDamaged><DE>Beiseitegelegt.</DE></DocumentDamaged>"
          "<File><DE>Datei: {File}</DE></File></Errors></Texts>");
  const std::vector<std::wstring> told = PlayerNotices::Instance().Take();
  ASSERT_EQ(2u, told.size());
  EXPECT_EQ(L"Beiseitegelegt.\n\nDatei: framework.dat", told[0]);
  EXPECT_EQ(L"Nicht gelesen.\n\nDatei: progress.dat (Permission denied)", told[1]);
  EXPECT_TRUE(PlayerNotices::Instance().Take().empty());
}

// The player reads the file by name, a folder of the game's own data by name
// and any other folder (one the player must set right) by its whole path,
// from the home folder as ~/..., with the system's words; the reason's text
// and whole paths stay in the log.
TEST_F(PlayerNoticesTest, TheFaultIsTheFileByNameAndTheSystemsWords) {
  PutData("GameData/xml/text_framework.xml", "<Texts><Errors><File><EN>File: {File}</EN></File>"
                                             "<Folder><EN>Folder: {Folder}</EN></Folder></Errors></Texts>");
  ResourceLoader::Instance().SetLanguageId(L"EN");
  const std::wstring home = m_temp.WPath() + L"/home";
  const mwtest::ScopedEnv homeEnv("HOME", CharConv::WToU8(home).c_str());
  const std::wstring root = m_temp.WPath() + L"/root";
  const struct {
    FileFault fault;
    std::wstring line;
  } cases[] = {
      {{root + L"/UserData/0-1/framework.dat", false, L"Input/output error"},
       L"File: framework.dat (Input/output error)"},
      {{root + L"/UserData/0-1", true, L"Permission denied"}, L"Folder: 0-1 (Permission denied)"},
      {{root + L"/UserData/", true, L""}, L"Folder: UserData"},
      {{L"/elsewhere/gfx.pak/ship.png", false, L"Unexpected end of stream"},
       L"File: ship.png (Unexpected end of stream)"},
      {{home + L"/.local", true, L"Not a directory"}, L"Folder: ~/.local (Not a directory)"},
      {{home, true, L"Permission denied"}, L"Folder: ~ (Permission denied)"},
      {{home + L"2/data", true, L"Permission denied"}, L"Folder: " + home + L"2/data (Permission denied)"},
      {{root, true, L"File exists"}, L"Folder: " + root + L" (File exists)"},
      {{}, L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.line, PlayerNotices::FileLine(c.fault)) << CharConv::WToU8(c.fault.path);
  EXPECT_EQ(L"?Errors/None?", PlayerNotices::Compose(L"Errors/None", Exception(L"names \"/a/b.dat\". No.")));
}

// The file system's failures carry the file or folder to set right and the
// system's words as data, whatever their text says.
TEST_F(PlayerNoticesTest, FileSystemFailuresCarryTheirFileAndTheSystemsWords) {
  FileSystem& disk = FileSystem::Instance();
  const std::wstring temp = m_temp.WPath();
  mwtest::WriteFile(m_temp.File("file"), "a file");
  const auto faultOf = [](const std::function<void()>& call) {
    try {
      call();
    } catch (const Exception& e) {
      return FileException::FaultOf(e);
    }
    return FileFault();
  };
  const struct {
    const char* what;
    std::function<void()> call;
    FileFault fault;
  } cases[] = {
      // The folder that refused the new folder is the one to set right.
      {"a folder below a file",
       [&] { disk.CreateDirectory(temp + L"/file/a/b"); },
       {temp + L"/file", true, L"Not a directory"}},
      {"a missing file",
       [&] {
         RefCounterPtr<InputRandomAccessStream> stream;
         disk.OpenInputFileStream(temp + L"/missing.dat", stream);
       },
       {temp + L"/missing.dat", false, L"No such file or directory"}},
      {"a folder that cannot be listed",
       [&] {
         RefCounterPtr<DirectoryEnumerator> entries;
         disk.EnumDirectory(temp + L"/missing", entries);
       },
       {temp + L"/missing", true, L""}},
  };
  for (const auto& c : cases) {
    const FileFault fault = faultOf(c.call);
    EXPECT_EQ(CharConv::WToU8(c.fault.path), CharConv::WToU8(fault.path)) << c.what;
    EXPECT_EQ(c.fault.folder, fault.folder) << c.what;
    EXPECT_EQ(CharConv::WToU8(c.fault.error), CharConv::WToU8(fault.error)) << c.what;
  }
}

// Notices about the same file or folder with the same words have one cause:
// one box says each of their consequences once, however their reasons are
// worded. Another place, other words or no file at all make boxes of their
// own: two notices about no file are two boxes.
TEST_F(PlayerNoticesTest, NoticesOfOneCauseMakeOneBoxThatSaysEachConsequence) {
  PutData("GameData/xml/text_framework.xml",
          "<Texts><Errors><A><EN>A.</EN></A><B><EN>B.</EN></B><C><EN>C.</EN></C><D><EN>D.</EN></D>"
          "<E><EN>E.</EN></E>"
          "<File><EN>File: {File}</EN></File><Folder><EN>Folder: {Folder}</EN></Folder></Errors></Texts>");
  ResourceLoader::Instance().SetLanguageId(L"EN");
  const std::wstring folder = m_temp.WPath() + L"/root/UserData/0-1";
  const FileFault searched{folder, true, L"Permission denied"};
  PlayerNotices& notices = PlayerNotices::Instance();
  notices.Tell(L"1", L"Errors/A",
               L"Error looking for \"x.dat\" in the folder \"" + folder + L"\". Permission denied.",
               searched);
  notices.Tell(L"2", L"Errors/C", L"Error opening stream \"" + folder + L"/x.dat\". Input/output error.",
               FileFault{folder + L"/x.dat", false, L"Input/output error"});
  EXPECT_FALSE(notices.Attempt(L"Errors/B", [&] {
    throw FileException(L"The folder of the player's games may not be searched (y.dat).", searched);
  }));
  notices.Tell(L"4", L"Errors/A", L"Looking for z.dat was refused.", searched);
  notices.Tell(L"5", L"Errors/D", L"");
  notices.Tell(L"6", L"Errors/E", L"Saved game 'delve' has no \"GameState\" root.");
  notices.Tell(L"7", L"Errors/D",
               L"Error looking for \"x.dat\" in the folder \"" + folder + L"\". Input/output error.",
               FileFault{folder, true, L"Input/output error"});
  const std::vector<std::wstring> told = notices.Take();
  const std::vector<std::wstring> expected = {
      L"A. B.\n\nFolder: 0-1 (Permission denied)", L"C.\n\nFile: x.dat (Input/output error)", L"D.", L"E.",
      L"D.\n\nFolder: 0-1 (Input/output error)",
  };
  EXPECT_EQ(expected, told);
}

// Once the data storage says that nothing is saved in this run, nothing
// about the files below its folder is told again; the folder's own notice
// stands, and so does one about a folder beside it.
TEST_F(PlayerNoticesTest, NothingBelowADataFolderThatCannotBeMadeIsToldAgain) {
  PlayerNotices& notices = PlayerNotices::Instance();
  ApplicationDataStorage& storage = ApplicationDataStorage::Instance();
  storage.SetCustomLocation(L"/x/file/M/Mirewood");
  notices.Tell(L"unmade", L"Errors/DataFolder",
               L"Error creating directory \"/x/file/M/Mirewood\". Not a directory.",
               FileFault{L"/x/file", true, L"Not a directory"});
  SetSavingNothing();
  EXPECT_TRUE(notices.IsSavingNothing());
  EXPECT_FALSE(notices.Attempt(L"Errors/SettingsSave", [] {
    throw FileException(L"Error creating directory.",
                        FileFault{L"/x/file/M/Mirewood/UserData/0-1", true, L"No"});
  }));
  notices.Tell(L"read", L"Errors/DocumentRead", L"Error looking for delve.dat.",
               FileFault{L"/x/file/M/Mirewood/UserData/0-1/delve.dat", false, L"Not a directory"});
  // Nor about the folder that refused to make it, nor about a file standing
  // where the data folder itself belongs.
  EXPECT_FALSE(notices.Attempt(L"Errors/GameSave", [] {
    throw FileException(L"Error creating directory.", FileFault{L"/x/file", true, L"Not a directory"});
  }));
  EXPECT_FALSE(notices.Attempt(L"Errors/GameSave", [] {
    throw FileException(L"Error creating directory \"/x/file/M/Mirewood/UserData\".",
                        FileFault{L"/x/file/M/Mirewood", true, L"Not a directory"});
  }));
  // A folder beside it is no part of it.
  EXPECT_FALSE(notices.Attempt(L"Errors/SettingsSave", [] {
    throw FileException(L"Error writing file.", FileFault{L"/x/file/M/Mirewood2/a.dat", false, L"Disk full"});
  }));
  const std::vector<std::wstring> told = notices.Take();
  ASSERT_EQ(2u, told.size());
  EXPECT_EQ(L"?Errors/DataFolder?\n\n?Errors/Folder? /x/file (Not a directory)", told[0]);
  EXPECT_EQ(0u, told[1].find(L"?Errors/SettingsSave?")) << CharConv::WToU8(told[1]);

  // Another data folder saves again.
  storage.SetCustomLocation(m_temp.WPath() + L"/root");
  EXPECT_FALSE(notices.IsSavingNothing());
}

// A folder that cannot be searched is named, not a file looked for in it.
TEST_F(PlayerNoticesTest, AFolderThatCannotBeSearchedIsNamedNotTheFileLookedFor) {
  impl::FileOperationsLinux& calls = impl::FileOperationsLinux::Current();
  const auto real = calls.Status;
  calls.Status = [](const char*, struct stat*) {
    errno = EACCES;
    return -1;
  };
  FileFault fault;
  const std::wstring folder = m_temp.WPath() + L"/root/UserData/0-1";
  try {
    FileSystem::Instance().CheckExist(folder + L"/delve-new.dat");
  } catch (const Exception& e) {
    fault = FileException::FaultOf(e);
  }
  calls.Status = real;
  EXPECT_EQ(L"?Errors/Folder? 0-1 (Permission denied)", PlayerNotices::FileLine(fault))
      << CharConv::WToU8(fault.path);
}

// A damaged settings document that cannot be set aside is told once: the
// write refused to it later is no second cause.
TEST_F(PlayerNoticesTest, AWriteRefusedToADocumentThatStaysIsNotToldAgain) {
  const PlayerManager& players = PlayerManager::Instance();
  PutUserData("00000000-0000-0000-0000-000000000000/framework.dat", "<framework><Settings>");
  mwtest::FaultyFileSystem disk;
  disk.Fail(mwtest::FaultyFileSystem::e_Move, "framework.dat", EROFS);
  PlayerDataWriter writer(players.GetDefaultPlayer()->DataStorage(), L"framework");
  EXPECT_FALSE(PlayerNotices::Instance().Attempt(L"Errors/SettingsSave", [&] { writer.Save(); }));
  const std::vector<std::wstring> told = PlayerNotices::Instance().Take();
  ASSERT_EQ(1u, told.size());
  EXPECT_EQ(0u, told[0].find(L"?Errors/DocumentDamagedStays?")) << CharConv::WToU8(told[0]);

  // Another failure of a write is told.
  EXPECT_FALSE(PlayerNotices::Instance().Attempt(
      L"Errors/SettingsSave", [] { throw Exception(L"Error writing file \"/a/b.dat\". Full."); }));
  EXPECT_EQ(1u, PlayerNotices::Instance().Take().size());
}

} // namespace
