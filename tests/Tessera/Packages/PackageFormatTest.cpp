/*
 * Checks the package format from both ends: packages written by the compressor are taken apart
 * byte by byte, and packages built by the fixture, some of them patched, are given to the reader
 * and the extractor. The layout is a plain header, then a scrambled directory, then scrambled
 * record data. The header takes 14 bytes in version 2 and 10 in version 1, which has no resource
 * version. Failures are compared by their text, which ErrorOf turns into a string.
 */
#include "PackageFixture.h"
#include "Support/TestSupport.h"

#include <Tessera/Data/DataPackageCompressor.h>
#include <Tessera/Data/DataPackageEncoder.h>
#include <Tessera/Data/DataPackageExtractor.h>
#include <Tessera/Data/DataPackageHeader.h>
#include <Tessera/Data/DataPackageReader.h>
#include <Tessera/Data/DataPackageRecord.h>
#include <Tessera/Data/DataPackageStructure.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using tsr::impl::DataPackageRecord;

namespace {

uint32_t LE32(const std::string& s, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

// An empty result means that nothing was thrown. Exceptions of other types are not caught here and
// fail the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const tsr::Exception& e) {
    return tsr::CharConv::WToU8(e.GetText());
  }
  return "";
}

// A folder with text, binary, a stored picture, an empty file, a nested
// folder and a hidden file.
void MakeTree(const mwtest::TempDir& dir) {
  // mkdir makes one level at a time, so parents come before their children.
  mkdir(dir.File("src").c_str(), 0700);
  mkdir(dir.File("src/c").c_str(), 0700);
  mkdir(dir.File("src/c/deep").c_str(), 0700);
  std::string binary;
  // The multiplier is odd, so the low byte runs through all 256 values before the pattern repeats.
  for (int i = 0; i < 5000; ++i)
    binary.push_back(static_cast<char>((i * 7919) & 0xFF));
  mwtest::WriteFile(dir.File("src/a.txt"), std::string(3000, 'a') + "tail");
  mwtest::WriteFile(dir.File("src/b.png"), binary);
  mwtest::WriteFile(dir.File("src/c/d.xml"), "<root><x/></root>");
  mwtest::WriteFile(dir.File("src/c/deep/empty.bin"), "");
  // The capitals and the second dot test that the kind is taken from the last extension, whatever
  // its case.
  mwtest::WriteFile(dir.File("src/Music.Theme.OGG"), binary.substr(0, 100));
  mwtest::WriteFile(dir.File("src/.hidden"), "secret");
}

// Records with the same name would fall together in the map, so a map of five also shows five
// different names.
std::map<std::string, DataPackageRecord> RecordsOf(const tsr::impl::DataPackageReader& reader) {
  std::map<std::string, DataPackageRecord> out;
  for (const DataPackageRecord& r : reader.GetPackageRecordList())
    out[tsr::CharConv::WToU8(r.name)] = r;
  return out;
}

TEST(PackageFormatTest, CompressorWritesHeaderDirectoryAndKinds) {
  mwtest::TempDir dir;
  MakeTree(dir);
  tsr::impl::DataPackageCompressor compressor(dir.WPath() + L"/src", dir.WPath() + L"/out.pak");
  compressor.SetPassword(0xA1B2C3D4);
  compressor.Compress(77);
  const std::string file = mwtest::ReadFile(dir.File("out.pak"));
  ASSERT_GT(file.size(), 14u);
  EXPECT_EQ(file.substr(0, 5), "tsrpk");
  EXPECT_EQ(file[5], 2);
  EXPECT_EQ(LE32(file, 6), 0xA1B2C3D4u);
  EXPECT_EQ(LE32(file, 10), 77u);

  // Position 14 is combined with 14 and key byte 2, 256 with 0 and key byte 0.
  std::string plain = file;
  pkgtest::Scramble(plain, 14, 0xA1B2C3D4);
  // These two lines check the fixture's Scramble against values worked out by hand. The record
  // count read at 14 then shows that the compressor scrambles in the same way.
  EXPECT_EQ(static_cast<uint8_t>(plain[14]), static_cast<uint8_t>(file[14] ^ 14 ^ 0xB2));
  EXPECT_EQ(static_cast<uint8_t>(plain[256]), static_cast<uint8_t>(file[256] ^ 0 ^ 0xD4));
  EXPECT_EQ(LE32(plain, 14), 5u); // five records, the hidden file left out

  tsr::RefCounterPtr<tsr::impl::DataPackageReader> reader =
      new tsr::impl::DataPackageReader(dir.WPath() + L"/out.pak");
  EXPECT_EQ(reader->GetResourceVersion(), 77u);
  EXPECT_EQ(reader->GetPackagePassword(), 0xA1B2C3D4u);
  const auto records = RecordsOf(*reader);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_TRUE(records.at("a.txt").compressed);
  // The source is 3000 letters and "tail", 3004 bytes, so anything less shows that it was really
  // deflated.
  EXPECT_LT(records.at("a.txt").storedSize, 3004u);
  EXPECT_FALSE(records.at("b.png").compressed);
  EXPECT_TRUE(records.at("c/d.xml").compressed);
  // The kind follows from the name alone, so even an empty file is marked compressed.
  EXPECT_TRUE(records.at("c/deep/empty.bin").compressed);
  EXPECT_FALSE(records.at("Music.Theme.OGG").compressed);
  const auto& list = reader->GetPackageRecordList();
  // The first record's data begins right behind the directory, with no gap after the 14 header
  // bytes.
  EXPECT_EQ(list.front().offset, 14 + tsr::impl::DataPackageStructure::GetStreamedSize(list));
}

TEST(PackageFormatTest, PackAndUnpackGiveTheSameBytes) {
  mwtest::TempDir dir;
  MakeTree(dir);
  tsr::impl::DataPackageCompressor(dir.WPath() + L"/src", dir.WPath() + L"/out.pak").Compress(0);
  // The extractor is given no password: the key stands unscrambled in the package's header.
  tsr::impl::DataPackageExtractor(dir.WPath() + L"/out.pak", dir.WPath() + L"/back").Extract();
  for (const char* name : {"a.txt", "b.png", "c/d.xml", "c/deep/empty.bin", "Music.Theme.OGG"}) {
    ASSERT_TRUE(mwtest::FileExists(dir.File(std::string("back/") + name))) << name;
    EXPECT_EQ(mwtest::ReadFile(dir.File(std::string("back/") + name)),
              mwtest::ReadFile(dir.File(std::string("src/") + name)))
        << name;
  }
  EXPECT_FALSE(mwtest::FileExists(dir.File("back/.hidden")));
}

// The package is replaced only when whole: a source that cannot be read
// leaves the one there byte for byte, and so does a folder nested too deep.
TEST(PackageFormatTest, AFailedPackLeavesTheOldPackage) {
  mwtest::TempDir dir;
  MakeTree(dir);
  const std::wstring package = dir.WPath() + L"/out.pak";
  tsr::impl::DataPackageCompressor(dir.WPath() + L"/src", package).Compress(3);
  const std::string old = mwtest::ReadFile(dir.File("out.pak"));

  // A dangling link is listed in its folder but cannot be opened, and unlike a file without read
  // permission it fails for root too.
  ASSERT_EQ(0, symlink("nowhere", dir.File("src/c/gone.txt").c_str()));
  EXPECT_NE("",
            ErrorOf([&] { tsr::impl::DataPackageCompressor(dir.WPath() + L"/src", package).Compress(4); }));
  EXPECT_EQ(old, mwtest::ReadFile(dir.File("out.pak")));
  // The link must go, or the next pack could fail because of it and not because of the depth.
  unlink(dir.File("src/c/gone.txt").c_str());

  std::string deep = dir.File("src/c/deep");
  // Counting src/c as level 1, deep is level 2 and the loop adds levels 3 to 65. The error has to
  // contain the whole path of level 65, so a limit that struck earlier would name a shorter path
  // and fail the test.
  for (int level = 3; level <= 65; ++level) {
    deep += "/n";
    mkdir(deep.c_str(), 0700);
  }
  const std::string error =
      ErrorOf([&] { tsr::impl::DataPackageCompressor(dir.WPath() + L"/src", package).Compress(5); });
  EXPECT_NE(std::string::npos, error.find(deep)) << error;
  EXPECT_EQ(old, mwtest::ReadFile(dir.File("out.pak")));
  // Version 3 comes from the only pack that succeeded; the failed ones would have left 4 or 5.
  EXPECT_EQ(3u, tsr::RefCounterPtr<tsr::impl::DataPackageReader>(new tsr::impl::DataPackageReader(package))
                    ->GetResourceVersion());
}

TEST(PackageFormatTest, ScrambleHoldsAtAnyOffset) {
  std::vector<uint8_t> whole(1000);
  for (std::size_t i = 0; i < whole.size(); ++i)
    whole[i] = static_cast<uint8_t>(i * 31 + 7);
  uint8_t key[4];
  tsr::impl::DataPackageEncoder::PreparePassword(0x01020304, key);
  // The key bytes are kept lowest first, so 0x01020304 gives 4, 3, 2, 1.
  EXPECT_EQ(key[0], 4);
  EXPECT_EQ(key[3], 1);
  std::vector<uint8_t> encoded = whole;
  // The whole buffer encoded from position 0 is the reference: a part encoded alone with its own
  // offset must match the same stretch of it.
  tsr::impl::DataPackageEncoder::Encode(key, 0, encoded.data(), encoded.size());
  const tsr::impl::DataPackageEncoder encoder(0x01020304);
  // The starts fall on different key bytes, and {255, 2} crosses position 256, where the low byte
  // of the position returns to 0. Each range must end within the 1000 bytes.
  const std::pair<std::size_t, std::size_t> ranges[] = {{0, 1},   {1, 3},     {14, 300},
                                                        {255, 2}, {257, 500}, {999, 1}};
  for (const auto& [from, length] : ranges) {
    std::vector<uint8_t> part(whole.begin() + from, whole.begin() + from + length);
    tsr::impl::DataPackageEncoder::Encode(key, static_cast<uint32_t>(from), part.data(), part.size());
    EXPECT_TRUE(std::equal(part.begin(), part.end(), encoded.begin() + from)) << from;
    // Encoding again with the same offset decodes, so the part must be the original once more.
    tsr::impl::DataPackageEncoder::Encode(key, static_cast<uint32_t>(from), part.data(), part.size());
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + from)) << from;
    std::vector<uint8_t> copy(length);
    // EncodeCopy writes its result elsewhere. The source has to stay as it is, since later ranges
    // are taken from it and compared with it.
    encoder.EncodeCopy(static_cast<uint32_t>(from), whole.data() + from, copy.data(), copy.size());
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), encoded.begin() + from)) << from;
  }
}

TEST(PackageFormatTest, KindsThatStayUncompressed) {
  // Only the extension of the last path part counts, in any case: dir.png/file has its dot in a
  // folder name and stays compressible. Being a picture is not enough either, as bmp and pvr are
  // compressed.
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"a.png", false},       {L"b.JPG", false},   {L"c/d.jpeg", false}, {L"x.jp2", false},
      {L"x.jpc", false},       {L"x.j2c", false},   {L"x.pgf", false},    {L"Music/Theme.OGG", false},
      {L"v.ogv", false},       {L"fx.kiln", false}, {L"a.txt", true},     {L"noext", true},
      {L"dir.png/file", true}, {L"a.xml", true},    {L"pic.bmp", true},   {L"pic.pvr", true},
  };
  for (const auto& [name, compressible] : cases)
    EXPECT_EQ(DataPackageRecord::CanBeCompressed(name), compressible) << tsr::CharConv::WToU8(name);
}

TEST(PackageFormatTest, HeaderVersionsAndErrors) {
  mwtest::TempDir dir;
  const std::string v1 = pkgtest::BuildPackage({{"a.txt", "hello", false}}, 0x55AA00FF, 0, 1);
  mwtest::WriteFile(dir.File("v1.pak"), v1);
  tsr::RefCounterPtr<tsr::impl::DataPackageReader> reader =
      new tsr::impl::DataPackageReader(dir.WPath() + L"/v1.pak");
  // The version 1 header has no field for the resource version, and the reader reports 0 for it.
  EXPECT_EQ(reader->GetResourceVersion(), 0u);
  ASSERT_EQ(reader->GetPackageRecordList().size(), 1u);
  // The terms are the version 1 header, the record count, the entry's five numbers and the five
  // letters of a.txt, 39 in all.
  EXPECT_EQ(reader->GetPackageRecordList()[0].offset, 10u + 4 + 20 + 5);

  std::string wrongMagic = v1;
  wrongMagic[0] = 'x';
  mwtest::WriteFile(dir.File("magic.pak"), wrongMagic);
  EXPECT_EQ(ErrorOf([&] { tsr::impl::DataPackageReader r(dir.WPath() + L"/magic.pak"); }),
            "Specified stream is not a data package \"" + dir.File("magic.pak") + "\".");
  std::string v3 = v1;
  // The format version is the byte after the five letters of the magic. The header is not
  // scrambled, so it can be changed directly.
  v3[5] = 3;
  mwtest::WriteFile(dir.File("v3.pak"), v3);
  EXPECT_EQ(ErrorOf([&] { tsr::impl::DataPackageReader r(dir.WPath() + L"/v3.pak"); }),
            "Unsupported data package version \"" + dir.File("v3.pak") + "\". Version=3.");
}

// A directory the file cannot back ends in the stream's own end-of-stream
// error before anything is allocated for it; a record whose extent or sizes
// are wrong fails alone, when it is opened.
TEST(PackageFormatTest, CorruptDirectoriesAndRecordsAreRefused) {
  const uint32_t key = 0x12345678;
  const std::string good =
      pkgtest::BuildPackage({{"a.txt", std::string(100, 'x'), true}, {"b.png", "PNG", false}}, key);
  // Gives a copy of the good package with one 4-byte number replaced. The copy is unscrambled from
  // the end of the header, changed and scrambled again, so that the reader sees just that number
  // differ.
  auto patched = [&](std::size_t at, uint32_t value) {
    std::string plain = good;
    pkgtest::Scramble(plain, 14, key);
    for (int i = 0; i < 4; ++i)
      plain[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    pkgtest::Scramble(plain, 14, key);
    return plain;
  };
  mwtest::TempDir dir;
  const std::string path = dir.File("bad.pak");
  const std::wstring wpath = dir.WPath() + L"/bad.pak";

  // Directory: count at 14, first entry: name length 18, name 22, flag 27,
  // sizes 31, offset 35, stored 39.
  const std::pair<const char*, std::string> directories[] = {
      {"huge count", patched(14, 0xFFFFFFF0)},
      {"huge name", patched(18, 0x7FFFFFFF)},
      {"truncated", good.substr(0, 30)},
      {"header only", good.substr(0, 9)},
  };
  // The cut at 30 falls inside the first entry's flag, which takes bytes 27 to 30. The cut at 9
  // leaves the key in the header one byte short.
  for (const auto& [what, bytes] : directories) {
    mwtest::WriteFile(path, bytes);
    EXPECT_EQ(ErrorOf([&] { tsr::impl::DataPackageReader r(wpath); }),
              "Error reading stream \"" + path + "\". Unexpected end of stream.")
        << what;
  }

  // These patches change the entry of a.txt only. The last one claims 4 GiB of content for a few
  // stored bytes, far more than deflate can expand them to, which is roughly a thousand to one.
  const std::pair<const char*, std::string> records[] = {
      {"offset past end", patched(35, 0xFFFFFF00)},
      {"stored past end", patched(39, 0x7FFFFFFF)},
      {"inflates beyond reach", patched(31, 0xFFFFFFFF)},
  };
  for (const auto& [what, bytes] : records) {
    mwtest::WriteFile(path, bytes);
    tsr::RefCounterPtr<tsr::impl::DataPackageReader> reader = new tsr::impl::DataPackageReader(wpath);
    tsr::RefCounterPtr<tsr::InputStream> stream;
    // The reader accepts the directory, and the intact record opens and reads although its
    // neighbour is damaged.
    ASSERT_TRUE(reader->OpenRecordDataStream(L"b.png", stream)) << what;
    std::string content;
    stream->ReadAll(content);
    EXPECT_EQ(content, "PNG") << what;
    // Cleared so that the last check shows the failed open gave no stream, not one left from
    // b.png.
    stream = nullptr;
    EXPECT_EQ(ErrorOf([&] { reader->OpenRecordDataStream(L"a.txt", stream); }),
              "Data package record is corrupt \"" + path + "/a.txt\".")
        << what;
    EXPECT_FALSE(stream) << what;
  }
}

TEST(PackageFormatTest, ExtractorNeverWritesOutsideItsFolder) {
  mwtest::TempDir dir;
  // The target lies one level below the temporary folder, so a name that climbs out of it by one
  // step would land where the check for escape.txt looks.
  mkdir(dir.File("out").c_str(), 0700);
  for (const char* name : {"../escape.txt", "/tmp/abs.txt", "a/../../escape.txt", "a\\..\\..\\escape.txt"}) {
    // The harmless record comes first, so an extractor that checked each name only when writing it
    // would already have left fine.txt behind.
    mwtest::WriteFile(dir.File("evil.pak"),
                      pkgtest::BuildPackage({{"fine.txt", "ok", true}, {name, "bad", true}}, 7));
    const std::string error = ErrorOf([&] {
      tsr::impl::DataPackageExtractor(dir.WPath() + L"/evil.pak", dir.WPath() + L"/out").Extract();
    });
    EXPECT_NE(error.find("not allowed"), std::string::npos) << name;
    EXPECT_FALSE(mwtest::FileExists(dir.File("escape.txt")));
    EXPECT_FALSE(mwtest::FileExists(dir.File("out/fine.txt"))) << "nothing is written before the check";
  }
}

} // namespace
