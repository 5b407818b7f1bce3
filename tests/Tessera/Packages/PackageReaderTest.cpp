#include "PackageFixture.h"
#include "Support/FaultyFileSystem.h"
#include "Support/TestSupport.h"

#include <Tessera/Data/DataPackageReader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

using tsr::RefCounterPtr;
using tsr::impl::DataPackageReader;

class PackageReaderTest : public ::testing::Test {
protected:
  RefCounterPtr<DataPackageReader> Open(const std::vector<pkgtest::Entry>& entries) {
    return Open(pkgtest::BuildPackage(entries, 0xDEADBEEF, 4));
  }
  RefCounterPtr<DataPackageReader> Open(const std::string& package) {
    mwtest::WriteFile(m_dir.File("test.pak"), package);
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

  std::string Path() const { return m_dir.File("test.pak"); }

  mwtest::TempDir m_dir;
};

// Bytes no period hides: a read from the wrong place shows.
std::string Noise(std::size_t size, uint32_t seed) {
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    out.push_back(static_cast<char>(seed >> 23));
  }
  return out;
}

// Text for a compressed record, long enough that inflating reads it in pieces.
std::string Words(std::size_t size) {
  static const char* const words[] = {"moss ", "lantern ", "key ", "mire ", "owl ", "reed ", "gate "};
  std::string out;
  uint32_t seed = 7;
  while (out.size() < size) {
    seed = seed * 1103515245u + 12345u;
    out += words[(seed >> 16) % 7];
    out += std::to_string(seed % 97);
  }
  out.resize(size);
  return out;
}

// What a record read gave: the bytes, and the error that ended it if any.
struct Outcome {
  std::string bytes;
  std::wstring error;
};

// Reads the rest of a stream in exact pieces until its size or an error.
void ReadRest(tsr::InputStream& stream, std::size_t size, std::size_t piece, Outcome& outcome) {
  std::string buffer(piece, '\0');
  try {
    while (outcome.bytes.size() < size) {
      const std::size_t n = std::min(piece, size - outcome.bytes.size());
      stream.Read(&buffer[0], static_cast<uint32_t>(n));
      outcome.bytes.append(buffer, 0, n);
    }
  } catch (const tsr::Exception& e) {
    outcome.error = e.GetText();
  }
}

// A record read gives the record's bytes, or a prefix of them and the
// end-of-stream error; never other bytes.
::testing::AssertionResult RecordOrEndOfStream(const Outcome& outcome, const std::string& record) {
  if (record.compare(0, outcome.bytes.size(), outcome.bytes) != 0 || outcome.bytes.size() > record.size()) {
    std::size_t at = 0;
    while (at < outcome.bytes.size() && outcome.bytes[at] == record[at])
      ++at;
    return ::testing::AssertionFailure() << "other bytes from " << at << " on";
  }
  if (outcome.error.empty())
    return outcome.bytes.size() == record.size() ? ::testing::AssertionSuccess()
                                                 : ::testing::AssertionFailure() << "short, without an error";
  const std::wstring end = L"Unexpected end of stream.";
  if (outcome.error.size() < end.size() ||
      outcome.error.compare(outcome.error.size() - end.size(), end.size(), end))
    return ::testing::AssertionFailure() << tsr::CharConv::WToU8(outcome.error);
  return ::testing::AssertionSuccess();
}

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

// A package cut in place: where the cut lies inside a page, the rest of that
// page still reads (as zeros) and no signal comes. A record read before and
// after the cut gives its bytes or the end-of-stream error, whichever
// record it is and wherever the cut lies.
TEST_F(PackageReaderTest, ACutPackageGivesTheRecordOrAnError) {
  const std::vector<pkgtest::Entry> entries = {{"big.png", Noise(30000, 1), false},
                                               {"words.txt", Words(150000), true},
                                               {"small.png", Noise(300, 2), false}};
  const std::string package = pkgtest::BuildPackage(entries, 0xDEADBEEF, 4);
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::vector<tsr::impl::DataPackageRecord> records = Open(package)->GetPackageRecordList();
  const std::size_t small = records[2].offset;
  const struct {
    std::size_t record;
    std::size_t from, step; // cuts in the file, up to the record's end
  } cases[] = {
      {0, records[0].offset, 61},
      {1, records[1].offset, records[1].storedSize / 200 + 1}, // past what inflating reads ahead
      {2, std::max(small / page * page, small - 400), 5},      // the record after the cut, in its page
  };
  for (const auto& c : cases) {
    const pkgtest::Entry& entry = entries[c.record];
    const std::size_t end = records[c.record].offset + records[c.record].storedSize;
    int failures = 0;
    for (std::size_t cut = c.from; cut < std::min(end + 1, package.size()); cut += c.step) {
      auto reader = Open(package);
      RefCounterPtr<tsr::InputStream> stream;
      ASSERT_TRUE(reader->OpenRecordDataStream(tsr::CharConv::U8ToW(entry.name), stream));
      // A first piece before the cut, so that the file itself stands behind.
      Outcome outcome;
      ReadRest(*stream, 100, 100, outcome);
      ASSERT_EQ(truncate(Path().c_str(), static_cast<off_t>(cut)), 0);
      ReadRest(*stream, entry.bytes.size(), 1000, outcome);
      const auto result = RecordOrEndOfStream(outcome, entry.bytes);
      if (!result && ++failures <= 3)
        ADD_FAILURE() << entry.name << " cut at " << cut << ": " << result.message();
    }
    EXPECT_EQ(failures, 0) << entry.name;
  }
}

// A cut while the record is read whole over and over: each read gives the
// record or the error, wherever in the copy the cut falls, whether the record
// ends in the package's last page or another follows it.
TEST_F(PackageReaderTest, ACutDuringReadsGivesTheRecordOrAnError) {
  const std::string record = Noise(30000, 3);
  const std::string packages[] = {
      pkgtest::BuildPackage({{"big.png", record, false}}, 0xDEADBEEF),
      pkgtest::BuildPackage({{"big.png", record, false}, {"next.png", Noise(9000, 6), false}}, 0xDEADBEEF)};
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  int failures = 0;
  for (int round = 0; round < 40; ++round) {
    auto reader = Open(packages[round % 2]);
    const std::size_t end = reader->FindPackageRecord(L"big.png")->offset + record.size();
    // Inside the page the record ends in, where no signal tells of it.
    const std::size_t first = std::max((end - 1) / page * page, end - record.size());
    const std::size_t cut = first + static_cast<std::size_t>(round) * 97 % (end - first);
    RefCounterPtr<tsr::InputStream> stream;
    ASSERT_TRUE(reader->OpenRecordDataStream(L"big.png", stream));
    auto& random = tsr::InputRandomAccessStream::Cast(*stream);
    std::atomic<int> reads{0};
    std::thread cutter([&] {
      while (reads.load() < 1 + round % 5)
        std::this_thread::yield();
      EXPECT_EQ(truncate(Path().c_str(), static_cast<off_t>(cut)), 0);
    });
    for (int i = 0; i < 400; ++i) {
      random.SetPosition(0, tsr::e_RandomAccessOrigin_Begin);
      Outcome outcome;
      ReadRest(random, record.size(), record.size(), outcome);
      reads.fetch_add(1);
      const auto result = RecordOrEndOfStream(outcome, record);
      if (!result && ++failures <= 3)
        ADD_FAILURE() << "round " << round << ", read " << i << ", cut at " << cut << ": "
                      << result.message();
      if (!outcome.error.empty())
        break;
    }
    reads.store(1000);
    cutter.join();
  }
  EXPECT_EQ(failures, 0);
}

// A package replaced by rename just after it is opened: records come whole
// from the file that was opened, none from the one that took its name.
TEST_F(PackageReaderTest, APackageReplacedWhileOpeningIsReadFromTheFileOpened) {
  class ReplacingFileSystem : public mwtest::FaultyFileSystem {
  public:
    explicit ReplacingFileSystem(std::string from) : m_from(std::move(from)) {}
    void OpenInputFileStream(const std::wstring& path,
                             RefCounterPtr<tsr::InputRandomAccessStream>& stream) override {
      FaultyFileSystem::OpenInputFileStream(path, stream);
      if (!m_from.empty()) {
        EXPECT_EQ(rename(m_from.c_str(), tsr::CharConv::WToU8(path).c_str()), 0);
        m_from.clear();
      }
    }

  private:
    std::string m_from;
  };
  // The same directory, so the same size, over other bytes.
  const std::string record = Noise(9000, 4);
  mwtest::WriteFile(Path(), pkgtest::BuildPackage({{"pic.png", record, false}}, 0xDEADBEEF));
  mwtest::WriteFile(m_dir.File("new.pak"),
                    pkgtest::BuildPackage({{"pic.png", Noise(9000, 5), false}}, 0xDEADBEEF));
  ReplacingFileSystem replacing(m_dir.File("new.pak"));
  RefCounterPtr<DataPackageReader> reader = new DataPackageReader(m_dir.WPath() + L"/test.pak");
  RefCounterPtr<tsr::InputStream> stream;
  ASSERT_TRUE(reader->OpenRecordDataStream(L"pic.png", stream));
  EXPECT_FALSE(mwtest::FileExists(m_dir.File("new.pak")));
  EXPECT_TRUE(ReadAll(*stream) == record) << "other bytes than the record's";
}

} // namespace
