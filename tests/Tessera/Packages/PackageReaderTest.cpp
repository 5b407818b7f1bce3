#include "PackageFixture.h"
#include "Support/TestSupport.h"

#include <Tessera/Data/DataPackageReader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

namespace {

using tsr::RefCounterPtr;
using tsr::impl::DataPackageReader;

class PackageReaderTest : public ::testing::Test {
protected:
  RefCounterPtr<DataPackageReader> Open(const std::vector<pkgtest::Entry>& entries) {
    mwtest::WriteFile(m_dir.File("test.pak"), pkgtest::BuildPackage(entries, 0xDEADBEEF, 4));
    return new DataPackageReader(m_dir.WPath() + L"/test.pak");
  }

  static std::string ReadAll(tsr::InputStream& stream) {
    std::string out;
    stream.ReadAll(out);
    return out;
  }

  static std::string Found(const DataPackageReader& reader, const wchar_t* name) {
    const auto* record = reader.FindPackageRecord(name);
    return record ? tsr::CharConv::WToU8(record->name) : "-";
  }

  mwtest::TempDir m_dir;
};

TEST_F(PackageReaderTest, FindsNamesWithoutCaseOrExtension) {
  auto reader = Open({{"Fonts/Main.txt", "font", true},
                      {"logo.png", "png", false},
                      {"logo.jpg", "jpg", false},
                      {"icon", "plain icon", true},
                      {"icon.png", "icon png", false},
                      {"only", "only", true},
                      {"dup.txt", "first", true},
                      {"DUP.TXT", "second", true}});
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"fonts/main.txt", "Fonts/Main.txt"},
      {L"FONTS/MAIN.TXT", "Fonts/Main.txt"},
      {L"fonts/main", "Fonts/Main.txt"},
      {L"logo", "logo.jpg"},
      {L"LOGO.png", "logo.png"},
      {L"icon", "icon.png"},
      {L"only", "only"},
      {L"dup.txt", "dup.txt"},
      {L"missing", "-"},
      {L"logo.gif", "-"},
      {L"fonts", "-"},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(Found(*reader, name), expected) << tsr::CharConv::WToU8(name);
  EXPECT_EQ(reader->GetResourceVersion(), 4u);
}

TEST_F(PackageReaderTest, StreamKindsFollowTheRecordKind) {
  const std::string xml = "<root>" + std::string(500, 'x') + "</root>";
  auto reader = Open({{"pic.png", "PNGDATA", false}, {"plain.xml", xml, false}, {"packed.xml", xml, true}});
  RefCounterPtr<tsr::InputStream> stream;
  RefCounterPtr<tsr::InputRandomAccessStream> random;

  ASSERT_TRUE(reader->OpenRecordDataStream(L"pic.png", stream));
  ASSERT_TRUE(tsr::InputRandomAccessStream::Query(*stream, random));
  EXPECT_EQ(random->GetSize(), 7u);
  EXPECT_EQ(stream->GetName(), m_dir.WPath() + L"/test.pak/pic.png");
  EXPECT_EQ(ReadAll(*stream), "PNGDATA");

  ASSERT_TRUE(reader->OpenRecordDataStream(L"plain.xml", stream));
  EXPECT_FALSE(tsr::InputRandomAccessStream::Query(*stream, random));
  EXPECT_EQ(ReadAll(*stream), xml);

  ASSERT_TRUE(reader->OpenRecordDataStream(L"packed.xml", stream));
  EXPECT_FALSE(tsr::InputRandomAccessStream::Query(*stream, random));
  EXPECT_EQ(stream->GetSize(), xml.size());
  EXPECT_EQ(ReadAll(*stream), xml);

  EXPECT_FALSE(reader->OpenRecordDataStream(L"none.xml", stream));
}

TEST_F(PackageReaderTest, InterleavedStreamsOutliveTheReader) {
  std::string a, b;
  for (int i = 0; i < 3000; ++i) {
    a.push_back(static_cast<char>(i % 251));
    b.push_back(static_cast<char>(i % 13 + 'a'));
  }
  auto reader = Open({{"a.png", a, false}, {"b.txt", b, true}});
  RefCounterPtr<tsr::InputStream> sa, sb;
  ASSERT_TRUE(reader->OpenRecordDataStream(L"a.png", sa));
  ASSERT_TRUE(reader->OpenRecordDataStream(L"b.txt", sb));
  reader = nullptr; // the streams keep the package open
  std::string ra, rb;
  char buffer[97];
  for (int i = 0; i < 100 && (ra.size() < a.size() || rb.size() < b.size()); ++i) {
    uint32_t count = 0;
    sa->Read(buffer, sizeof(buffer), count);
    ra.append(buffer, count);
    sb->Read(buffer, sizeof(buffer), count);
    rb.append(buffer, count);
  }
  EXPECT_EQ(ra, a);
  EXPECT_EQ(rb, b);
}

TEST_F(PackageReaderTest, SeekingStopsAtTheRecordEnd) {
  auto reader = Open({{"pic.png", "0123456789", false}, {"next.png", "NEXT", false}});
  RefCounterPtr<tsr::InputStream> stream;
  ASSERT_TRUE(reader->OpenRecordDataStream(L"pic.png", stream));
  auto& random = tsr::InputRandomAccessStream::Cast(*stream);
  random.SetPosition(7, tsr::e_RandomAccessOrigin_Begin);
  char buffer[16];
  uint32_t count = 0;
  random.Read(buffer, sizeof(buffer), count);
  EXPECT_EQ(std::string(buffer, count), "789"); // never into the next record
  random.SetPosition(-2, tsr::e_RandomAccessOrigin_End);
  EXPECT_EQ(random.GetPosition(), 8u);
  random.SetPosition(10, tsr::e_RandomAccessOrigin_Begin);
  random.Read(buffer, sizeof(buffer), count);
  EXPECT_EQ(count, 0u);
  try {
    random.SetPosition(11, tsr::e_RandomAccessOrigin_Begin);
    FAIL() << "seeking past the end must throw";
  } catch (const tsr::Exception& e) {
    EXPECT_EQ(e.GetText(), L"Error setting stream position \"" + m_dir.WPath() +
                               L"/test.pak/pic.png\". Unexpected end of stream.");
  }
  EXPECT_EQ(random.GetPosition(), 10u);
}

// A package cut or rewritten in place (as tsrpak and cp write) under open
// record streams gives a clear error at the next read, never a signal.
TEST_F(PackageReaderTest, APackageChangedUnderOpenStreamsGivesAnError) {
  std::string picture, text;
  for (int i = 0; i < 20000; ++i) {
    picture.push_back(static_cast<char>(i * 7 % 251));
    text.push_back(static_cast<char>(i % 23 + 'a'));
  }
  const std::vector<pkgtest::Entry> entries = {{"pic.png", picture, false}, {"text.txt", text, true}};
  const std::string whole = pkgtest::BuildPackage(entries, 0xDEADBEEF, 4);
  const struct {
    const char* name;
    std::string replacement;
  } cases[] = {
      {"emptied", ""},
      {"cut in the directory", whole.substr(0, 30)},
      {"cut in the picture", whole.substr(0, 9000)},
      {"rewritten smaller", pkgtest::BuildPackage({{"pic.png", "tiny", false}}, 0x01020304)},
  };
  for (const auto& c : cases) {
    auto reader = Open(entries);
    RefCounterPtr<tsr::InputStream> pic, txt;
    ASSERT_TRUE(reader->OpenRecordDataStream(L"pic.png", pic));
    ASSERT_TRUE(reader->OpenRecordDataStream(L"text.txt", txt));
    mwtest::WriteFile(m_dir.File("test.pak"), c.replacement);
    try {
      ReadAll(*pic);
      ADD_FAILURE() << c.name << ": the picture read on";
    } catch (const tsr::Exception& e) {
      EXPECT_EQ(e.GetText(), L"Error reading stream \"" + m_dir.WPath() +
                                 L"/test.pak/pic.png\". Unexpected end of stream.")
          << c.name;
    }
    EXPECT_THROW(ReadAll(*txt), tsr::Exception) << c.name;
  }
}

} // namespace
