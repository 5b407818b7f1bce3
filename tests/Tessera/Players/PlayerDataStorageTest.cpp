/*
 * Exercises how one player's documents are stored, driving a storage object both directly and
 * through its reader and writer classes, then comparing the files on disk byte for byte. A
 * document goes out as plain XML or as a headed zlib stream, and comes back as a tree whichever
 * form it has. Damage, unreadable files and oversized documents are brought about on purpose to
 * pin down three outcomes: the file loads, it is moved to a ".bad" copy, or it stays and may not
 * be overwritten. Notices for the player pile up in shared state, so tests that count them drain
 * the queue on each pass.
 */
#include "PlayersFixture.h"
#include "Support/ErrorOf.h"
#include "Support/FaultyFileSystem.h"

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/DamagedFile.h>
#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerDataWriter.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Guid.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>

#include <cerrno>
#include <zlib.h>

using namespace tsr;

namespace {

class PlayerDataStorageTest : public mwtest::PlayersFixture {
protected:
  void SetUp() override {
    PlayersFixture::SetUp();
    // Borrowed pointer into the default player, which the player manager hands out. It must be
    // fetched anew for each test and would dangle if the singletons were torn down in the middle
    // of one.
    m_storage = &PlayerManager::Instance().GetDefaultPlayer()->DataStorage();
  }
  // Gives the path as UTF-8, because the storage speaks wide strings while the file helpers here
  // and std::filesystem are used with narrow ones.
  std::string Path(const std::wstring& name) const {
    return CharConv::WToU8(m_storage->GetDataFilePath(name));
  }
  std::string Folder() const { return CharConv::WToU8(m_storage->GetDataDirectory()); }

  // Saves a document "<name><Value>value</Value></name>".
  void SaveValue(const std::wstring& name, const std::wstring& value) {
    PlayerDataWriter writer(*m_storage, name);
    writer.Xml().SetString(L"Value", value, false);
    writer.Save();
  }
  std::wstring LoadValue(const std::wstring& name) const {
    PlayerDataReader reader(*m_storage, name);
    return reader.Xml().GetString(L"Value", L"<none>");
  }

  PlayerDataStorage* m_storage = nullptr;
};

TEST_F(PlayerDataStorageTest, LivesInThePlayersFolder) {
  EXPECT_EQ(UserData() + "/00000000-0000-0000-0000-000000000000", Folder());
  EXPECT_EQ(Folder() + "/HighScores.dat", Path(L"HighScores"));
  RefCounterPtr<Player> hero;
  PlayerManager::Instance().CreateNewPlayer(L"Hero", hero);
  EXPECT_EQ(UserData() + "/" + CharConv::WToU8(GuidFactory::Instance().CreateGuidString(hero->GetId())),
            CharConv::WToU8(hero->DataStorage().GetDataDirectory()));
}

// Pins the compressed layout: five bytes "tsrpd", one version byte, four bytes of uncompressed
// size with the lowest first, then a zlib stream from offset 10.
TEST_F(PlayerDataStorageTest, CompressedLayoutAndBothFormsLoad) {
  RefCounterPtr<XmlNode> root;
  XmlFactory::CreateNewRoot(L"framework", root);
  root->SetString(L"Settings/Volume", L"0.75", false);
  RefCounterPtr<MemoryOutputStream> plain = new MemoryOutputStream(L"plain");
  XmlFactory::SaveToStream(*plain, *root);
  // Reference text made without the storage, so both forms can be checked against the same XML.
  const std::string xml(plain->GetData().begin(), plain->GetData().end());

  for (bool compressedFirst : {true, false}) {
    PlayerManager::Instance().SetDataCompression(compressedFirst);
    m_storage->Save(*root, L"framework");
    const std::string bytes = mwtest::ReadFile(Path(L"framework"));
    if (compressedFirst) {
      // Fatal on purpose: the fixed offsets and the subtraction of 10 below need more than a
      // header's worth of bytes.
      ASSERT_GT(bytes.size(), 10u);
      EXPECT_EQ("tsrpd", bytes.substr(0, 5));
      EXPECT_EQ(1, bytes[5]);
      // Bytes 34 12 00 00 (hex) give 0x1234, or 4660. Going through uint8_t stops a signed char of
      // 0x80 or more from spreading its sign over the higher bits, and the top byte is widened to
      // uint32_t first so that shifting by 24 cannot overflow an int.
      const uint32_t size = uint8_t(bytes[6]) | uint8_t(bytes[7]) << 8 | uint8_t(bytes[8]) << 16 |
                            uint32_t(uint8_t(bytes[9])) << 24;
      EXPECT_EQ(xml.size(), size);
      std::string inflated(size, '\0');
      // Goes in as the room in the buffer and comes out as the number of bytes inflated.
      uLongf length = size;
      ASSERT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(&inflated[0]), &length,
                                 reinterpret_cast<const Bytef*>(bytes.data() + 10), bytes.size() - 10));
      EXPECT_EQ(xml, inflated);
    } else {
      EXPECT_EQ(xml, bytes);
    }
    // Read back with the setting switched the other way.
    PlayerManager::Instance().SetDataCompression(!compressedFirst);
    // Loading has to choose the form from the file's own bytes; if it trusted the setting, one of
    // the two passes would fail here.
    RefCounterPtr<XmlNode> loaded;
    m_storage->Load(L"framework", loaded);
    EXPECT_EQ(L"0.75", loaded->GetString(L"Settings/Volume", L"")) << compressedFirst;
  }
}

TEST_F(PlayerDataStorageTest, ReaderAndWriterOfAMissingDocument) {
  {
    // With no file, the reader still offers a usable root: empty and named after the document.
    PlayerDataReader reader(*m_storage, L"HighScores");
    EXPECT_EQ(L"HighScores", reader.Xml().GetName());
    EXPECT_EQ(0u, reader.Xml().GetChildrenCount(true));
  }
  {
    // The inner scope destroys the writer before the next check, so a destructor that saved would
    // be caught.
    PlayerDataWriter writer(*m_storage, L"HighScores");
    writer.Xml().SetString(L"Value", L"unsaved", false);
  }
  // Tests the folder, not just the file: neither reading nor an abandoned writer may create it.
  EXPECT_FALSE(mwtest::FileExists(Folder())) << "nothing is written without Save";
  SaveValue(L"HighScores", L"42");
  EXPECT_TRUE(m_storage->IsExist(L"HighScores"));
  EXPECT_EQ(L"42", LoadValue(L"HighScores"));
  SaveValue(L"HighScores", L"43");
  EXPECT_EQ(L"43", LoadValue(L"HighScores"));
}

TEST_F(PlayerDataStorageTest, RenameRemoveAndRemoveAll) {
  SaveValue(L"save0", L"newest");
  SaveValue(L"save1", L"older");
  // The target already exists, so this also requires that a rename replaces it.
  m_storage->Rename(L"save0", L"save1");
  EXPECT_FALSE(m_storage->IsExist(L"save0"));
  EXPECT_EQ(L"newest", LoadValue(L"save1"));

  m_storage->Rename(L"missing", L"save1");
  EXPECT_EQ(L"newest", LoadValue(L"save1")) << "a missing source leaves the target alone";

  m_storage->Remove(L"save1");
  EXPECT_FALSE(m_storage->IsExist(L"save1"));
  // Removing an absent document must be harmless; an exception here would fail the test.
  m_storage->Remove(L"save1");

  SaveValue(L"framework", L"x");
  // A file the storage did not write, to show that RemoveAll deletes the folder with everything in
  // it.
  mwtest::WriteFile(Folder() + "/unknown.bin", "?");
  m_storage->RemoveAll();
  EXPECT_FALSE(mwtest::FileExists(Folder()));
}

TEST_F(PlayerDataStorageTest, BadFilesFailToLoadAndAWriterSetsThemAside) {
  std::filesystem::create_directories(Folder());
  // Four bytes against a five-byte magic: the format check must not read past the end, and the
  // root keeps its own name, not the document's.
  mwtest::WriteFile(Path(L"doc"), "<a/>");
  RefCounterPtr<XmlNode> root;
  m_storage->Load(L"doc", root);
  EXPECT_EQ(L"a", root->GetName()) << "a file shorter than the magic is plain XML";

  struct Case {
    const char* name;
    std::string bytes;
    std::wstring message; // the error begins with it
  };
  // Lengths are given explicitly because a string built from a bare literal would end at the first
  // zero byte.
  const std::string version2 = std::string("tsrpd\x02", 6) + std::string("\x05\0\0\0", 4) + "zzzz";
  // A whole zlib stream whose header claims 1 GiB: more than deflate can give.
  std::string deflated(64, '\0');
  uLongf length = deflated.size();
  ASSERT_EQ(Z_OK, compress(reinterpret_cast<Bytef*>(&deflated[0]), &length,
                           reinterpret_cast<const Bytef*>("<doc/>"), 6));
  // Trimmed to the real stream, so that length equals the count of bytes behind the header, which
  // the expected message quotes.
  deflated.resize(length);
  // The size bytes 00 00 00 40 (hex), lowest first, make 0x40000000, the 1 << 30 in the expected
  // message.
  const std::string oversized = std::string("tsrpd\x01\0\0\0\x40", 10) + deflated;
  const Case cases[] = {
      {"short garbage", "tsr", L"Error parsing XML."},
      {"version 2", version2,
       L"Unsupported player data format version \"" + m_storage->GetDataFilePath(L"doc") + L"\". Version=2."},
      {"header only", std::string("tsrpd\x01", 6), L""},
      {"damaged zlib", std::string("tsrpd\x01\x10\0\0\0", 10) + "not zlib data", L""},
      {"size beyond the data", oversized,
       L"Player data is corrupt \"" + m_storage->GetDataFilePath(L"doc") + L"\". Its uncompressed size " +
           std::to_wstring(1u << 30) + L" cannot come from " + std::to_wstring(length) +
           L" compressed bytes."},
      {"plain XML cut short", "<framework><Value>1</Val", L"Error parsing XML."},
  };
  for (const Case& c : cases) {
    mwtest::WriteFile(Path(L"doc"), c.bytes);
    try {
      RefCounterPtr<XmlNode> loaded;
      m_storage->Load(L"doc", loaded);
      ADD_FAILURE() << c.name;
    } catch (const Exception& e) {
      EXPECT_EQ(0u, e.GetText().find(c.message)) << c.name << ": " << CharConv::WToU8(e.GetText());
    }
    // A direct Load only reports the damage; the file must still be there, unchanged, for the
    // writer below to move.
    EXPECT_EQ(c.bytes, mwtest::ReadFile(Path(L"doc"))) << c.name;
    // A writer sets the damaged document aside and starts afresh.
    std::filesystem::remove(Path(L"doc") + ".bad");
    // Constructing the writer is enough to move the file. Save is not called, so no new document
    // takes its place and the path stays empty.
    PlayerDataWriter writer(*m_storage, L"doc");
    EXPECT_EQ(L"doc", writer.Xml().GetName()) << c.name;
    EXPECT_EQ(nullptr, writer.Xml().GetFirstChild().Get()) << c.name;
    EXPECT_EQ(c.bytes, mwtest::ReadFile(Path(L"doc") + ".bad")) << c.name;
    EXPECT_FALSE(mwtest::FileExists(Path(L"doc"))) << c.name;
  }
}

// Only a document read whole that does not parse is damaged and set aside;
// one out of reach is left alone, reads as the defaults and is never written
// over. Either way the player is told, once.
TEST_F(PlayerDataStorageTest, ReadErrorsAreNoDamage) {
  const struct {
    const char* what;
    int error; // 0: the file is cut short
  } cases[] = {{"no permission", EACCES}, {"input/output error", EIO}, {"truncated", 0}};
  const std::string whole = "<doc><Value>1</Value></doc>";
  std::filesystem::create_directories(Folder());
  for (const auto& c : cases) {
    std::filesystem::remove(Path(L"doc") + ".bad");
    // The first 15 characters are "<doc><Value>1</", which stops inside a closing tag: a file that
    // reads without error but does not parse.
    const std::string content = c.error ? whole : whole.substr(0, 15);
    mwtest::WriteFile(Path(L"doc"), content);
    mwtest::FaultyFileSystem disk;
    if (c.error)
      disk.Fail(mwtest::FaultyFileSystem::e_Read, "doc.dat", c.error);
    // The reader meets the problem first. In the truncated case it already sets the file aside,
    // which is why the writer's Save can then succeed.
    const PlayerDataReader reader(*m_storage, L"doc");
    EXPECT_EQ(0, reader.Xml().Get<int>(L"Value", 0)) << c.what;
    PlayerDataWriter writer(*m_storage, L"doc");
    writer.Xml().Set(L"Value", 2);
    if (c.error) {
      // The writer holds defaults instead of the real content, so saving would destroy a document
      // that may be whole.
      EXPECT_THROW(writer.Save(), Exception) << c.what;
      EXPECT_EQ(content, mwtest::ReadFile(Path(L"doc"))) << c.what;
    } else {
      writer.Save();
      EXPECT_EQ(content, mwtest::ReadFile(Path(L"doc") + ".bad")) << c.what;
    }
    // Reader and writer both met the same file, yet one notice is expected. Take also empties the
    // queue, or the count would grow with each case.
    EXPECT_EQ(1u, PlayerNotices::Instance().Take().size()) << c.what;
  }
}

// A damaged document that cannot be set aside (every name for a copy taken,
// a folder that refuses the move) stays as it is: it reads as the defaults,
// is never written over, and the player is told that it stays.
TEST_F(PlayerDataStorageTest, DamagedDocumentThatStaysIsNeverWrittenOver) {
  const std::string damaged = "<doc><Value>1</Va";
  std::filesystem::create_directories(Folder());
  for (const std::wstring name : {L"copiesTaken", L"readOnly"}) {
    const std::string what = CharConv::WToU8(name);
    const std::string path = Path(name);
    mwtest::WriteFile(path, damaged);
    mwtest::FaultyFileSystem disk;
    if (name == L"copiesTaken") {
      mwtest::WriteFile(path + ".bad", "copy");
      // Together with the plain ".bad" this occupies 100 names, numbers 1 to 99 included; the
      // later check for ".100.bad" shows that the search ends there.
      for (int number = 1; number < 100; ++number)
        mwtest::WriteFile(path + "." + std::to_string(number) + ".bad", "copy");
    } else {
      // Here free names exist but the move itself is refused, so the other way of being stuck is
      // covered.
      disk.Fail(mwtest::FaultyFileSystem::e_Move, what, EROFS);
    }

    const PlayerDataReader reader(*m_storage, name);
    EXPECT_EQ(0, reader.Xml().Get<int>(L"Value", 0)) << what;
    PlayerDataWriter writer(*m_storage, name);
    writer.Xml().Set(L"Value", 2);
    EXPECT_THROW(writer.Save(), Exception) << what;
    EXPECT_EQ(damaged, mwtest::ReadFile(path)) << what;
    EXPECT_FALSE(mwtest::FileExists(path + ".100.bad")) << what;
    const std::vector<std::wstring> told = PlayerNotices::Instance().Take();
    // Fatal, since the next line indexes the first notice.
    ASSERT_EQ(1u, told.size()) << what;
    EXPECT_EQ(0u, told[0].find(L"?Errors/DocumentDamagedStays?")) << CharConv::WToU8(told[0]);
  }

  // One that is set aside is told so.
  mwtest::WriteFile(Path(L"doc"), damaged);
  // A reader alone is enough to move a damaged file aside.
  const PlayerDataReader reader(*m_storage, L"doc");
  const std::vector<std::wstring> told = PlayerNotices::Instance().Take();
  ASSERT_EQ(1u, told.size());
  EXPECT_EQ(0u, told[0].find(L"?Errors/DocumentDamaged?")) << CharConv::WToU8(told[0]);
  EXPECT_EQ(damaged, mwtest::ReadFile(Path(L"doc") + ".bad"));
}

// A document far larger than any the game writes is damaged and is not read
// whole: it is set aside and the defaults serve. One is a whole document
// followed by a hole of zeros; the other a compressed one whose text is too
// large, almost all of it blanks.
TEST_F(PlayerDataStorageTest, ADocumentFarLargerThanAnyTheGameWritesIsDamaged) {
  // The tags add 21 and 6 bytes around the blanks, so the text is 27 bytes over the cap.
  const std::string text = "<doc><Value>1</Value>" + std::string(c_MaxDocumentSize, ' ') + "</doc>";
  // compressBound gives the worst case, so compress cannot run out of room; the string is cut to
  // the real length afterwards.
  std::string deflated(compressBound(text.size()), '\0');
  uLongf length = deflated.size();
  ASSERT_EQ(Z_OK, compress(reinterpret_cast<Bytef*>(&deflated[0]), &length,
                           reinterpret_cast<const Bytef*>(text.data()), text.size()));
  deflated.resize(length);
  const uint32_t textSize = static_cast<uint32_t>(text.size());
  std::string compressed = std::string("tsrpd\x01", 6);
  // Appends the size lowest byte first, as the header wants it: 0x01020304 becomes 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8)
    compressed += static_cast<char>((textSize >> shift) & 0xFF);
  compressed += deflated;

  const struct {
    const wchar_t* name;
    std::string bytes;
    std::uintmax_t size; // with a hole of zeros after the bytes
  } cases[] = {{L"hole", "<doc><Value>1</Value></doc>", std::uintmax_t(2) << 30},
               {L"compressed", compressed, compressed.size()}};
  std::filesystem::create_directories(Folder());
  for (const auto& c : cases) {
    const std::string path = Path(c.name);
    mwtest::WriteFile(path, c.bytes);
    // Extends the first file with zeros to 2 GiB; for the compressed one the size is unchanged and
    // this does nothing.
    std::filesystem::resize_file(path, c.size);
    const PlayerDataReader reader(*m_storage, c.name);
    // The front of the hole file holds a Value of 1, so reading 0 proves that the defaults serve
    // and not a parsed prefix.
    EXPECT_EQ(0, reader.Xml().Get<int>(L"Value", 0)) << path;
    EXPECT_FALSE(mwtest::FileExists(path)) << path;
    ASSERT_TRUE(mwtest::FileExists(path + ".bad")) << path;
    // The copy keeps the full length, so setting aside must not truncate.
    EXPECT_EQ(c.size, std::filesystem::file_size(path + ".bad")) << path;
    const std::vector<std::wstring> told = PlayerNotices::Instance().Take();
    ASSERT_EQ(1u, told.size()) << path;
    EXPECT_EQ(0u, told[0].find(L"?Errors/DocumentDamaged?")) << CharConv::WToU8(told[0]);
    EXPECT_TRUE(mwtest::Contains(CharConv::WToU8(told[0]), CharConv::WToU8(c.name) + ".dat (File too large"))
        << CharConv::WToU8(told[0]);
  }
}

// The cap is exact: a document of c_MaxDocumentSize bytes, or whose
// compressed text has that many, loads; one byte more is damaged.
TEST_F(PlayerDataStorageTest, ADocumentOfExactlyTheCapLoadsAndOneByteMoreIsDamaged) {
  // Pads with blanks to exactly the given size: for 30 bytes, 21 of head, 3 blanks and 6 of tail.
  // A size under 27 would wrap the unsigned subtraction.
  auto plain = [](std::size_t size) {
    const std::string head = "<doc><Value>1</Value>", tail = "</doc>";
    return head + std::string(size - head.size() - tail.size(), ' ') + tail;
  };
  // The size meant here is that of the text before compression, which is what the cap is measured
  // against; the file itself comes out far smaller.
  auto compressed = [&](std::size_t size) {
    const std::string text = plain(size);
    std::string deflated(compressBound(text.size()), '\0');
    uLongf length = deflated.size();
    compress(reinterpret_cast<Bytef*>(&deflated[0]), &length, reinterpret_cast<const Bytef*>(text.data()),
             text.size());
    deflated.resize(length);
    std::string bytes = std::string("tsrpd\x01", 6);
    for (int shift = 0; shift < 32; shift += 8)
      bytes += static_cast<char>((text.size() >> shift) & 0xFF);
    return bytes + deflated;
  };
  const struct {
    const wchar_t* name;
    std::string bytes;
    bool loads;
  } cases[] = {{L"plain_at_cap", plain(c_MaxDocumentSize), true},
               {L"plain_over_cap", plain(c_MaxDocumentSize + 1), false},
               {L"compressed_at_cap", compressed(c_MaxDocumentSize), true},
               {L"compressed_over_cap", compressed(c_MaxDocumentSize + 1), false}};
  std::filesystem::create_directories(Folder());
  for (const auto& c : cases) {
    const std::string path = Path(c.name);
    mwtest::WriteFile(path, c.bytes);
    const PlayerDataReader reader(*m_storage, c.name);
    // A loaded document yields its stored 1, a damaged one the default 0. The checks that follow
    // tie the same flag to where the file ends up and whether the player is told.
    EXPECT_EQ(c.loads ? 1 : 0, reader.Xml().Get<int>(L"Value", 0)) << path;
    EXPECT_EQ(c.loads, mwtest::FileExists(path)) << path;
    EXPECT_EQ(!c.loads, mwtest::FileExists(path + ".bad")) << path;
    EXPECT_EQ(c.loads ? 0u : 1u, PlayerNotices::Instance().Take().size()) << path;
  }
}

// The writer refuses what the reader would find damaged: a save of a
// document over the cap fails and leaves the one before as it was; one of
// exactly the cap is written and loads.
TEST_F(PlayerDataStorageTest, ASaveOverTheCapFailsAndKeepsTheDocumentBefore) {
  for (const bool compression : {false, true}) {
    SCOPED_TRACE(compression ? "compressed" : "plain");
    PlayerManager::Instance().SetDataCompression(compression);
    SaveValue(L"doc", L"before");
    const std::string before = mwtest::ReadFile(Path(L"doc"));
    // The text's size grows with the value's length, byte for byte.
    RefCounterPtr<XmlNode> root;
    // Measures the text around the value by saving a document of the same shape with a value one
    // character long.
    XmlFactory::CreateNewRoot(L"doc", root);
    root->SetString(L"Value", L"x", false);
    RefCounterPtr<MemoryOutputStream> text = new MemoryOutputStream(L"text");
    XmlFactory::SaveToStream(*text, *root);
    // Everything but the value takes GetSize() - 1 bytes, and the rest is left for the value. With
    // a cap of 1000 and a measured 40, that is 961 characters: 39 + 961 = 1000.
    const std::size_t atCap = c_MaxDocumentSize - text->GetSize() + 1;

    const std::wstring over(atCap + 1, L'x');
    const std::wstring error = mwtest::ErrorOf([&] { SaveValue(L"doc", over); });
    EXPECT_TRUE(
        mwtest::Contains(CharConv::WToU8(error), "Error writing player data \"" + Path(L"doc") + "\""))
        << CharConv::WToU8(error);
    // Compared inside EXPECT_TRUE so that a failure does not print a document as large as the cap;
    // the substr below limits the output in the same way.
    EXPECT_TRUE(before == mwtest::ReadFile(Path(L"doc"))) << "the document before was written over";
    EXPECT_EQ(L"before", LoadValue(L"doc").substr(0, 20));

    const std::wstring at(atCap, L'x');
    SaveValue(L"doc", at);
    // Only the plain form has a file as long as its text; the compressed size depends on zlib.
    if (!compression) {
      EXPECT_EQ(c_MaxDocumentSize, std::filesystem::file_size(Path(L"doc")));
    }
    EXPECT_TRUE(at == LoadValue(L"doc")) << "the document of exactly the cap did not load whole";
  }
}

} // namespace
