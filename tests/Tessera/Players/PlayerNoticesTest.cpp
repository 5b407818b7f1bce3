#include "PlayersFixture.h"
#include "Support/FaultyFileSystem.h"

#include "Nucleus/Linux/FileOperationsLinux.h"

#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerDataWriter.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>

#include <cerrno>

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

// The player reads the file or folder by name and the system's words for
// what went wrong; the reader's raw text and whole paths stay in the log.
TEST_F(PlayerNoticesTest, TheReasonIsTheFileByNameAndTheSystemsWords) {
  PutData("GameData/xml/text_framework.xml", "<Texts><Errors><File><EN>File: {File}</EN></File>"
                                             "<Folder><EN>Folder: {Folder}</EN></Folder></Errors></Texts>");
  ResourceLoader::Instance().SetLanguageId(L"EN");
  const struct {
    const wchar_t* reason;
    const wchar_t* line;
  } cases[] = {
      {L"Error opening stream \"/home/a/UserData/0-1/framework.dat\". Input/output error.",
       L"File: framework.dat (Input/output error)"},
      {L"Error parsing XML. Stream \"/a/framework.dat\" at Line 0, Column 0. Error document empty.\n"
       L"Error moving file or directory from \"/a/framework.dat\" to \"/a/framework.dat.bad\". "
       L"Read-only file system.",
       L"File: framework.dat (Read-only file system)"},
      {L"Error looking for \"delve-new.dat\" in the folder \"/a/UserData/0-1\". Permission denied.",
       L"Folder: 0-1 (Permission denied)"},
      {L"Error creating directory \"/a/UserData\". Permission denied.",
       L"Folder: UserData (Permission denied)"},
      {L"Saved game 'delve' has no \"GameState\" root.", L""},
      {L"", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.line, PlayerNotices::FileLine(c.reason)) << CharConv::WToU8(c.reason);
  EXPECT_EQ(L"?Errors/None?", PlayerNotices::Compose(L"Errors/None", L"no file named"));
}

// Notices whose reasons name the same file or folder with the same words
// have one cause: one box says each of their consequences once. Another
// place, other words or no place at all make boxes of their own.
TEST_F(PlayerNoticesTest, NoticesOfOneCauseMakeOneBoxThatSaysEachConsequence) {
  PutData("GameData/xml/text_framework.xml",
          "<Texts><Errors><A><EN>A.</EN></A><B><EN>B.</EN></B><C><EN>C.</EN></C><D><EN>D.</EN></D>"
          "<File><EN>File: {File}</EN></File><Folder><EN>Folder: {Folder}</EN></Folder></Errors></Texts>");
  ResourceLoader::Instance().SetLanguageId(L"EN");
  const std::wstring searched = L"in the folder \"/a/UserData/0-1\". Permission denied.";
  PlayerNotices& notices = PlayerNotices::Instance();
  notices.Tell(L"1", L"Errors/A", L"Error looking for \"x.dat\" " + searched);
  notices.Tell(L"2", L"Errors/C", L"Error opening stream \"/a/UserData/0-1/x.dat\". Input/output error.");
  notices.Tell(L"3", L"Errors/B", L"Error looking for \"y.dat\" " + searched);
  notices.Tell(L"4", L"Errors/A", L"Error looking for \"z.dat\" " + searched);
  notices.Tell(L"5", L"Errors/D", L"");
  notices.Tell(L"6", L"Errors/D",
               L"Error looking for \"x.dat\" in the folder \"/a/UserData/0-1\". Input/output error.");
  const std::vector<std::wstring> told = notices.Take();
  const std::vector<std::wstring> expected = {
      L"A. B.\n\nFolder: 0-1 (Permission denied)",
      L"C.\n\nFile: x.dat (Input/output error)",
      L"D.",
      L"D.\n\nFolder: 0-1 (Input/output error)",
  };
  EXPECT_EQ(expected, told);
}

// Once the player was told that the data folder could not be made, nothing
// about the files below it is told again; the folder's own notice stands.
TEST_F(PlayerNoticesTest, NothingBelowADataFolderThatCannotBeMadeIsToldAgain) {
  PlayerNotices& notices = PlayerNotices::Instance();
  const std::wstring unmade = L"Error creating directory \"/x/file/M/Mirewood\". Not a directory.";
  notices.Tell(L"unmade", L"Errors/DataFolder", unmade);
  notices.SaveNothingIn(L"/x/file/M/Mirewood");
  EXPECT_TRUE(notices.IsSavingNothing());
  EXPECT_FALSE(notices.Attempt(L"Errors/SettingsSave", [] {
    throw Exception(L"Error creating directory \"/x/file/M/Mirewood/UserData/0-1\". Not a directory.");
  }));
  notices.Tell(L"read", L"Errors/DocumentRead",
               L"Error looking for \"/x/file/M/Mirewood/UserData/0-1/delve.dat\". Not a directory.");
  // A folder beside it is no part of it.
  EXPECT_FALSE(notices.Attempt(L"Errors/SettingsSave", [] {
    throw Exception(L"Error writing file \"/x/file/M/Mirewood2/a.dat\". Disk full.");
  }));
  const std::vector<std::wstring> told = notices.Take();
  ASSERT_EQ(2u, told.size());
  EXPECT_EQ(0u, told[0].find(L"?Errors/DataFolder?\n\n?Errors/Folder? Mirewood (Not a directory)"))
      << CharConv::WToU8(told[0]);
  EXPECT_EQ(0u, told[1].find(L"?Errors/SettingsSave?")) << CharConv::WToU8(told[1]);
}

// A folder that cannot be searched is named, not a file looked for in it.
TEST_F(PlayerNoticesTest, AFolderThatCannotBeSearchedIsNamedNotTheFileLookedFor) {
  impl::FileOperationsLinux& calls = impl::FileOperationsLinux::Current();
  const auto real = calls.Status;
  calls.Status = [](const char*, struct stat*) {
    errno = EACCES;
    return -1;
  };
  std::wstring reason;
  try {
    FileSystem::Instance().CheckExist(L"/a/UserData/0-1/delve-new.dat");
  } catch (const Exception& e) {
    reason = e.GetText();
  }
  calls.Status = real;
  EXPECT_EQ(L"?Errors/Folder? 0-1 (Permission denied)", PlayerNotices::FileLine(reason))
      << CharConv::WToU8(reason);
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
