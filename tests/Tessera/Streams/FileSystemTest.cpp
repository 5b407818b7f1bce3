/*
 * Checks folders, enumeration, extension lookup, file streams, mapping, moving, copying, path
 * splitting and the standard folders against real files on a POSIX system. Most tests use a
 * fixture with the one FileSystem instance and a temporary folder. They prepare entries with POSIX
 * calls or mwtest helpers, act through the wide-string interface, and often look at the disk again
 * by the narrow path, so the result is not judged by the interface alone. Errors are largely
 * compared as whole messages, so changing their wording breaks tests. A written stream is set to
 * null before its file is read back.
 */
#include "StreamTestSupport.h"
#include "Support/NotRegularFiles.h"
#include "Support/ScopedEnv.h"
#include "Support/TestSupport.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DirectoryFinder.h>
#include <Tessera/Nucleus/FileFault.h>
#include <Tessera/Nucleus/FilePath.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/MemoryInputStream.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using streamtest::ErrorOf;
using tsr::RefCounterPtr;

namespace {

// GoogleTest builds a new fixture for each test, but fs refers to the same instance every time.
// Tests must therefore keep their entries inside dir and not count on state left in fs.
class FileSystemTest : public ::testing::Test {
protected:
  tsr::FileSystem& fs = tsr::FileSystem::Instance();
  mwtest::TempDir dir;
  // Wide counterpart of dir.File(name): the name is relative, without a leading slash, and is
  // decoded as UTF-8. Both forms must lead to the same entry, since tests create with one and act
  // with the other.
  std::wstring W(const std::string& name) const { return dir.WPath() + L"/" + tsr::CharConv::U8ToW(name); }
};

TEST_F(FileSystemTest, CreatesAndRemovesNestedFolders) {
  fs.CreateDirectory(W("a/b/c"));
  fs.CreateDirectory(W("a/b/c")); // existing: nothing happens
  EXPECT_TRUE(fs.IsDirectory(W("a/b/c")));
  struct stat status;
  ASSERT_EQ(stat(dir.File("a/b").c_str(), &status), 0);
  // a/b was only made on the way to a/b/c, so this shows that parents get owner-only access too.
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  // Entries at several depths, some with a leading dot: a folder can only be removed once it is
  // empty, so a single entry overlooked in the walk would leave "a" standing.
  mwtest::WriteFile(dir.File("a/.hidden"), "h");
  mwtest::WriteFile(dir.File("a/b/c/file"), "f");
  fs.CreateDirectory(W("a/b/.dot"));
  // Links to a folder outside and to a missing file are removed as links.
  fs.CreateDirectory(W("keep"));
  mwtest::WriteFile(dir.File("keep/precious"), "p");
  ASSERT_EQ(symlink(dir.File("keep").c_str(), dir.File("a/b/link").c_str()), 0);
  // stat on this entry fails because it follows the link to nothing. Removal has to go by the link
  // itself, or the entry stays and keeps its folder from being removed.
  ASSERT_EQ(symlink(dir.File("gone").c_str(), dir.File("a/dangling").c_str()), 0);

  fs.RemoveDirectory(W("a"));
  EXPECT_FALSE(fs.IsExist(W("a")));
  EXPECT_EQ(mwtest::ReadFile(dir.File("keep/precious")), "p");
  fs.RemoveDirectory(W("a")); // missing: nothing happens

  // A link given directly is removed, its target stays.
  ASSERT_EQ(symlink(dir.File("keep").c_str(), dir.File("direct").c_str()), 0);
  fs.RemoveDirectory(W("direct"));
  EXPECT_FALSE(mwtest::FileExists(dir.File("direct")));
  EXPECT_TRUE(mwtest::FileExists(dir.File("keep/precious")));
}

// A file where a folder of the path belongs refuses it, itself named as the
// entry in the way, and stays as it was.
TEST_F(FileSystemTest, CreateDirectoryOverAFileFails) {
  mwtest::WriteFile(dir.File("file"), "x");
  ASSERT_EQ(symlink(dir.File("file").c_str(), dir.File("link").c_str()), 0);
  // Each path is paired with the element expected to be blamed. For "link/sub" that is the link,
  // not the file it leads to.
  const struct {
    const char* path;
    const char* inTheWay;
  } cases[] = {{"file/sub", "file"}, {"file", "file"}, {"link", "link"}, {"link/sub", "link"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Caught by hand because FaultOf needs the exception object, not just its text.
    try {
      fs.CreateDirectory(W(c.path));
      ADD_FAILURE() << "no failure";
    } catch (const tsr::Exception& e) {
      // The message names the whole path asked for, while the fault names only the element in the
      // way: for "file/sub" these are "file/sub" and "file". The fault's error text has no closing
      // full stop; the message adds it.
      EXPECT_EQ(e.GetText(), L"Error creating directory \"" + W(c.path) + L"\". Not a directory.");
      const tsr::FileFault fault = tsr::FileException::FaultOf(e);
      EXPECT_EQ(fault.path, W(c.inTheWay));
      EXPECT_TRUE(fault.folder);
      EXPECT_EQ(fault.error, L"Not a directory");
    }
    EXPECT_EQ(mwtest::ReadFile(dir.File("file")), "x");
  }
}

TEST_F(FileSystemTest, EnumeratesEntriesWithKindAndPath) {
  fs.CreateDirectory(W("e/sub"));
  mwtest::WriteFile(dir.File("e/.h"), "");
  mwtest::WriteFile(dir.File("e/f.txt"), "");
  RefCounterPtr<tsr::DirectoryEnumerator> enumerator;
  fs.EnumDirectory(W("e"), enumerator);
  // A set, because a directory yields its entries in no fixed order.
  std::set<std::wstring> seen;
  RefCounterPtr<tsr::DirectoryEntry> entry;
  // Three entries are expected, so the fourth call should return false. The limit of 10 keeps an
  // enumerator that does not end from hanging the test.
  for (int i = 0; i < 10 && enumerator->Next(entry); ++i) {
    // Packs name and kind into one string: "/" marks a folder and "h" a hidden entry, so the
    // hidden file ".h" becomes ".hh". Comparing the whole set also proves that "." and ".." are
    // not reported.
    seen.insert(entry->GetName() + (entry->IsDirectory() ? L"/" : L"") + (entry->IsHidden() ? L"h" : L""));
    EXPECT_EQ(entry->GetPath(), W("e/") + entry->GetName());
  }
  EXPECT_EQ(seen, (std::set<std::wstring>{L"sub/", L".hh", L"f.txt"}));
  tsr::DirectoryEntry* last = entry.Get();
  // Asking again after the end gives false again and leaves the entry pointer as it was. Callers
  // must go by the return value, not wait for a null entry.
  EXPECT_FALSE(enumerator->Next(entry));
  EXPECT_EQ(entry.Get(), last);

  EXPECT_EQ(ErrorOf([&] { fs.EnumDirectory(W("missing"), enumerator); }),
            L"Error enumerating directory \"" + W("missing") + L"\".");
}

TEST_F(FileSystemTest, FindExtension) {
  mwtest::WriteFile(dir.File("Picture.PNG"), "");
  mwtest::WriteFile(dir.File("Archive.TAR.GZ"), "");
  fs.CreateDirectory(W("Folder.d"));
  struct Case {
    const char* name;
    bool files, folders;
    const wchar_t* expected;
  };
  // The name is matched without regard to case and the extension comes back in lower case. It
  // starts at the first dot after the name: "Archive" finds "Archive.TAR.GZ" and gives "tar.gz",
  // where FilePath::SplitPath would cut at the last dot. "Pict" shows that a mere prefix does not
  // match, and a folder that is not there gives an empty result, not an error.
  const Case cases[] = {
      {"Picture", true, false, L"png"},     {"picture", true, true, L"png"},
      {"Picture", false, true, L""},        {"Archive", true, false, L"tar.gz"},
      {"Folder", true, false, L""},         {"Folder", false, true, L"d"},
      {"Folder", false, false, L""},        {"Pict", true, true, L""},
      {"nowhere/Picture", true, true, L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fs.FindExtension(W(c.name), c.files, c.folders), c.expected) << c.name;
}

TEST_F(FileSystemTest, IsHiddenLooksAtTheLastElement) {
  // The test creates none of these paths: the answer comes from the text alone. A dot counts only
  // at the start of the last element, and a backslash separates elements too.
  EXPECT_TRUE(fs.IsHidden(L"/a/b/.c"));
  EXPECT_FALSE(fs.IsHidden(L"/a/.b/c"));
  EXPECT_TRUE(fs.IsHidden(L"a\\.c"));
  // After a trailing slash the last element is empty, which is an error and not simply "not
  // hidden".
  EXPECT_EQ(ErrorOf([&] { fs.IsHidden(L"/a/b/"); }), L"Specified path is invalid \"/a/b/\".");
  // A path that is not there makes IsDirectory throw, whereas IsExist returns false for it.
  EXPECT_EQ(ErrorOf([&] { fs.IsDirectory(W("none")); }),
            L"Error getting file or directory system status \"" + W("none") + L"\".");
}

TEST_F(FileSystemTest, FileStreamReadsWritesAndAppends) {
  RefCounterPtr<tsr::OutputRandomAccessStream> out;
  // The flag decides what happens to existing content: true empties the file, false keeps it and
  // appends.
  fs.OpenOutputFileStream(W("f.bin"), true, out);
  out->WriteString("hello");
  // Let go of the stream before the file is opened again, so that nothing it might still hold back
  // is absent.
  out = nullptr;

  fs.OpenOutputFileStream(W("f.bin"), false, out);
  // The move to 0 must have no effect on an appending stream. If it did, the six bytes of " world"
  // would cover the five of "hello" and the file would hold only " world".
  out->SetPosition(0, tsr::e_RandomAccessOrigin_Begin);
  out->WriteString(" world");
  out = nullptr;
  EXPECT_EQ(mwtest::ReadFile(dir.File("f.bin")), "hello world");

  RefCounterPtr<tsr::InputRandomAccessStream> in;
  fs.OpenInputFileStream(W("f.bin"), in);
  EXPECT_EQ(in->GetName(), W("f.bin"));
  in->SetPosition(3, tsr::e_RandomAccessOrigin_Begin);
  // Asking for the size must not move the stream: 5 + 6 bytes give 11, and the position is still 3
  // afterwards.
  EXPECT_EQ(in->GetSize(), 11u);
  EXPECT_EQ(in->GetPosition(), 3u);
  EXPECT_EQ(in->ReadByte(), 'l');
  // 11 - 5 = 6, the "w" of "world". Reading five bytes from there ends exactly at the end of the
  // file.
  in->SetPosition(-5, tsr::e_RandomAccessOrigin_End);
  std::string rest;
  in->ReadString(5, rest);
  EXPECT_EQ(rest, "world");
  // Starts at 7 so that a Read which forgets to set the count is noticed. At the end of the file
  // Read reports 0 bytes and does not throw.
  uint32_t count = 7;
  char byte;
  in->Read(&byte, 1, count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(ErrorOf([&] { in->SetPosition(-100, tsr::e_RandomAccessOrigin_Begin); }),
            L"Error setting stream position \"" + W("f.bin") + L"\".  Invalid argument.");

  // Opening with true and writing nothing is enough to empty the file.
  fs.OpenOutputFileStream(W("f.bin"), true, out);
  out = nullptr;
  EXPECT_EQ(mwtest::ReadFile(dir.File("f.bin")), "");
}

TEST_F(FileSystemTest, NewFileStreamNeverReplacesNorFollowsALink) {
  RefCounterPtr<tsr::OutputRandomAccessStream> out;
  fs.CreateNewOutputFileStream(W("new.txt"), out);
  out->WriteString("first");
  out = nullptr;
  // The name is taken now, so creation is refused and the content stays, where
  // OpenOutputFileStream with true would have emptied it.
  EXPECT_THROW(fs.CreateNewOutputFileStream(W("new.txt"), out), tsr::Exception);
  EXPECT_EQ(mwtest::ReadFile(dir.File("new.txt")), "first");
  // A dangling link would otherwise create its target.
  ASSERT_EQ(0, symlink(dir.File("target.txt").c_str(), dir.File("link.txt").c_str()));
  EXPECT_THROW(fs.CreateNewOutputFileStream(W("link.txt"), out), tsr::Exception);
  EXPECT_FALSE(std::filesystem::exists(dir.File("target.txt")));
}

// Reads of every size from every kind of place: inside what an earlier small
// read buffered, across its end, large ones past it, seeks back and forth.
TEST_F(FileSystemTest, FileStreamReadsTheRightBytesWhereverItStands) {
  std::string bytes(100000, '\0');
  // Without i / 256 the pattern would repeat every 256 bytes, and a read that is wrong by a whole
  // block would look right. With it, byte 0 is 0 but byte 256 is 1, and the pattern repeats only
  // after 65536 bytes.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
  mwtest::WriteFile(dir.File("big.bin"), bytes);
  RefCounterPtr<tsr::InputRandomAccessStream> in;
  fs.OpenInputFileStream(W("big.bin"), in);
  EXPECT_EQ(in->GetSize(), bytes.size());
  struct Step {
    int32_t seek; // -1: read on from where the stream stands
    uint32_t size;
  };
  // The first four reads run on to 16610. The read of 70000 from 19999 stops at 89999, so the next
  // one gets 10001 of its 40000 bytes. From 99990 only 10 of 20 bytes come, then none, and 123456
  // lies wholly past the end.
  const Step steps[] = {
      {-1, 10},    {-1, 100},   {-1, 16000}, {-1, 500}, {5, 3},        {20000, 1},  {19999, 70000},
      {-1, 40000}, {99990, 20}, {-1, 5},     {4000, 8}, {3990, 20000}, {123456, 4}, {0, 100000},
  };
  // Tracks where the stream should stand, independently of what it reports.
  uint32_t position = 0;
  for (const Step& step : steps) {
    if (step.seek >= 0) {
      in->SetPosition(step.seek, tsr::e_RandomAccessOrigin_Begin);
      position = static_cast<uint32_t>(step.seek);
    }
    std::string got(step.size, '\0');
    uint32_t count = 0;
    in->Read(got.data(), step.size, count);
    const std::size_t expected =
        position >= bytes.size() ? 0 : std::min<std::size_t>(step.size, bytes.size() - position);
    // Stops the test on a wrong count, because position is advanced by it and the later steps
    // would be compared with the wrong bytes.
    ASSERT_EQ(count, expected) << "at " << position << " reading " << step.size;
    // substr throws when its start lies beyond the string, so 123456 is cut to 100000, which gives
    // an empty string for the empty read.
    EXPECT_EQ(got.substr(0, count), bytes.substr(std::min<std::size_t>(position, bytes.size()), count))
        << "at " << position << " reading " << step.size;
    position += count;
    EXPECT_EQ(in->GetPosition(), position);
  }
  // 100000 - 3 + 1 = 99998, the last byte but one.
  in->SetPosition(-3, tsr::e_RandomAccessOrigin_End);
  in->SetPosition(1, tsr::e_RandomAccessOrigin_Current);
  EXPECT_EQ(in->GetPosition(), bytes.size() - 2);
  EXPECT_EQ(in->ReadByte(), static_cast<uint8_t>(bytes[bytes.size() - 2]));
}

TEST_F(FileSystemTest, MapsRegularFilesThatHoldBytes) {
  mwtest::WriteFile(dir.File("some.bin"), "mapped bytes");
  // As long as the content of some.bin, 12 bytes, so only the bytes themselves tell which file was
  // mapped.
  mwtest::WriteFile(dir.File("other.bin"), "other bytes!");
  mwtest::WriteFile(dir.File("empty.bin"), "");
  RefCounterPtr<tsr::InputRandomAccessStream> in;
  fs.OpenInputFileStream(W("some.bin"), in);
  // The file the stream has open, not the one the path names by now.
  fs.Move(W("other.bin"), W("some.bin"));
  RefCounterPtr<tsr::MappedFile> map;
  ASSERT_TRUE(fs.MapInputFile(*in, map));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(map->GetData()), map->GetSize()), "mapped bytes");
  fs.OpenInputFileStream(W("empty.bin"), in);
  RefCounterPtr<tsr::MappedFile> empty;
  // An empty file cannot be mapped, since mmap refuses a length of zero. The result is false with
  // a null map, not an exception, so callers need to be ready to read the stream instead.
  EXPECT_FALSE(fs.MapInputFile(*in, empty));
  EXPECT_TRUE(empty.IsNull());
  const char bytes[] = "in memory";
  RefCounterPtr<tsr::InputRandomAccessStream> memory = new tsr::MemoryInputStream(bytes, 9, L"memory");
  RefCounterPtr<tsr::MappedFile> none;
  // A stream over memory has no file behind it, which is also answered with false.
  EXPECT_FALSE(fs.MapInputFile(*memory, none));
}

TEST_F(FileSystemTest, FileStreamErrorsNameThePath) {
  RefCounterPtr<tsr::InputRandomAccessStream> in;
  EXPECT_EQ(ErrorOf([&] { fs.OpenInputFileStream(W("missing"), in); }),
            L"Error opening stream \"" + W("missing") + L"\". No such file or directory.");
  EXPECT_TRUE(in.IsNull());
}

// Whatever is not a regular file is refused when it is opened, at once: a
// FIFO with no writer is never waited on, and a link to a device is no file.
TEST_F(FileSystemTest, OnlyARegularFileOpensToBeRead) {
  // Opening follows the link, so the refusal depends on what it leads to, while the message names
  // the link.
  ASSERT_EQ(symlink("/dev/null", dir.File("device").c_str()), 0);
  for (const mwtest::NotRegularKind& kind : mwtest::c_NotRegularKinds) {
    SCOPED_TRACE(kind.name);
    const std::string path = dir.File(kind.name);
    mwtest::MakeNotRegular(kind.kind, path);
    RefCounterPtr<tsr::InputRandomAccessStream> in;
    std::wstring error;
    // Opening a FIFO to read normally blocks until a writer comes. A true result here means that
    // the open had to be released from such a wait.
    EXPECT_FALSE(mwtest::RanReleasingFifo(path, [&] {
      error = ErrorOf([&] { fs.OpenInputFileStream(W(kind.name), in); });
    })) << "the open waited for a writer";
    EXPECT_EQ(error,
              L"Error opening stream \"" + W(kind.name) + L"\". " + tsr::CharConv::AToW(kind.reason) + L".");
    EXPECT_TRUE(in.IsNull());
    // The refusal must leave the entry in place and of the same kind.
    EXPECT_TRUE(mwtest::IsStill(kind.kind, path));
  }
  RefCounterPtr<tsr::InputRandomAccessStream> in;
  EXPECT_EQ(ErrorOf([&] { fs.OpenInputFileStream(W("device"), in); }),
            L"Error opening stream \"" + W("device") + L"\". It is a device, not a regular file.");
  // A regular file reached through a link opens and reads.
  mwtest::WriteFile(dir.File("file"), "bytes");
  ASSERT_EQ(symlink("file", dir.File("link").c_str()), 0);
  fs.OpenInputFileStream(W("link"), in);
  char buffer[8];
  uint32_t count = 0;
  in->Read(buffer, sizeof buffer, count);
  EXPECT_EQ(std::string(buffer, count), "bytes");
}

TEST_F(FileSystemTest, RemoveFileAndMove) {
  mwtest::WriteFile(dir.File("a"), "A");
  fs.Move(W("a"), W("b"));
  EXPECT_EQ(mwtest::ReadFile(dir.File("b")), "A");
  EXPECT_FALSE(fs.IsExist(W("a")));
  // Move does not create the target's folder, as Copy does, and the source stays where it was when
  // the move fails.
  EXPECT_EQ(ErrorOf([&] { fs.Move(W("b"), W("nowhere/c")); }), L"Error moving file or directory from \"" +
                                                                   W("b") + L"\" to \"" + W("nowhere/c") +
                                                                   L"\". No such file or directory.");
  EXPECT_TRUE(fs.IsExist(W("b")));

  fs.RemoveFile(W("b"));
  EXPECT_FALSE(fs.IsExist(W("b")));
  fs.RemoveFile(W("b")); // missing: no error
  fs.CreateDirectory(W("d"));
  EXPECT_EQ(ErrorOf([&] { fs.RemoveFile(W("d")); }),
            L"Error removing file \"" + W("d") + L"\". Is a directory.");
  mwtest::WriteFile(dir.File("d/x"), "");
  // Given a file, RemoveDirectory fails while listing its entries, hence the enumeration message.
  EXPECT_EQ(ErrorOf([&] { fs.RemoveDirectory(W("d/x")); }),
            L"Error enumerating directory \"" + W("d/x") + L"\".");
}

TEST_F(FileSystemTest, CopiesFilesAndFolders) {
  fs.CreateDirectory(W("src/sub"));
  mwtest::WriteFile(dir.File("src/a.txt"), "alpha");
  mwtest::WriteFile(dir.File("src/sub/.b"), std::string(200000, 'b'));
  // Creates the absent parent "dst" and puts the contents of src directly into "deep", not into a
  // folder "src" below it.
  fs.Copy(W("src"), W("dst/deep"), false);
  EXPECT_EQ(mwtest::ReadFile(dir.File("dst/deep/a.txt")), "alpha");
  EXPECT_EQ(mwtest::ReadFile(dir.File("dst/deep/sub/.b")), std::string(200000, 'b'));

  fs.Copy(W("src/a.txt"), W("new/dir/a.txt"), false);
  EXPECT_EQ(mwtest::ReadFile(dir.File("new/dir/a.txt")), "alpha");

  mwtest::WriteFile(dir.File("old.txt"), "old");
  EXPECT_EQ(ErrorOf([&] { fs.Copy(W("src/a.txt"), W("old.txt"), false); }),
            L"Error copying file from \"" + W("src/a.txt") + L"\" to \"" + W("old.txt") +
                L"\". File exists.");
  EXPECT_EQ(mwtest::ReadFile(dir.File("old.txt")), "old");
  fs.Copy(W("src/a.txt"), W("old.txt"), true);
  EXPECT_EQ(mwtest::ReadFile(dir.File("old.txt")), "alpha");
  // Emptying the target before reading the source would lose the content here, as both are the
  // same file.
  fs.Copy(W("old.txt"), W("old.txt"), true); // onto itself keeps the content
  EXPECT_EQ(mwtest::ReadFile(dir.File("old.txt")), "alpha");

  EXPECT_EQ(ErrorOf([&] { fs.CopyFileImpl(W("none"), W("x"), true); }),
            L"Error copying file from \"" + W("none") + L"\" to \"" + W("x") +
                L"\". No such file or directory.");
  // A copy that fails for want of its source must not leave an empty target behind.
  EXPECT_FALSE(fs.IsExist(W("x")));
}

// Links are copied as links: a link to a folder is never entered, so a loop
// ends, and a dangling link is copied too.
TEST_F(FileSystemTest, CopiesSymbolicLinksAsLinks) {
  fs.CreateDirectory(W("src/sub"));
  mwtest::WriteFile(dir.File("src/a.txt"), "alpha");
  // "loop" and "up" both lead back to src, so a copy that entered them would go round in circles.
  // The targets are relative and must be copied as they are written.
  const std::pair<const char*, const char*> links[] = {
      {"src/loop", "."}, {"src/sub/up", ".."}, {"src/file", "a.txt"}, {"src/gone", "missing"}};
  for (const auto& [link, target] : links)
    ASSERT_EQ(symlink(target, dir.File(link).c_str()), 0) << link;

  // The order matters: the first pass needs dst to be absent, and the second has to replace the
  // links that the first one made.
  for (const bool overwrite : {false, true}) {
    fs.Copy(W("src"), W("dst"), overwrite);
    EXPECT_EQ(mwtest::ReadFile(dir.File("dst/a.txt")), "alpha");
    for (const auto& [link, target] : links) {
      // substr(3) cuts off "src", so "src/sub/up" is looked for at "dst/sub/up".
      const std::string copy = dir.File("dst" + std::string(link).substr(3));
      char text[64] = {};
      // readlink fails on anything but a link, so this also proves the kind of the copy. It writes
      // no closing zero; the zeroed buffer and the spare byte supply it.
      ASSERT_GT(readlink(copy.c_str(), text, sizeof(text) - 1), 0) << copy << " overwrite " << overwrite;
      EXPECT_STREQ(text, target) << copy;
    }
  }
  // Without overwrite an existing copy is refused.
  EXPECT_NE(ErrorOf([&] { fs.Copy(W("src"), W("dst"), false); }).find(L"File exists."), std::wstring::npos);
}

TEST(FilePathTest, Splits) {
  struct Case {
    const wchar_t *path, *folder, *name, *base, *extension;
  };
  // Both slashes separate, and the last of either kind ends the folder. The extension follows the
  // last dot of the name only: the dot in the folder "b.d" does not count, and "x.tar.gz" gives
  // "x.tar" and "gz".
  const Case cases[] = {
      {L"/a/b/c.txt", L"/a/b", L"c.txt", L"c", L"txt"},
      {L"a\\b.d/c", L"a\\b.d", L"c", L"c", L""},
      {L"dir/x.tar.gz", L"dir", L"x.tar.gz", L"x.tar", L"gz"},
      {L"plain", L"", L"plain", L"plain", L""},
      {L"/a/", L"/a", L"", L"", L""},
  };
  for (const Case& c : cases) {
    // No case expects "?", so an output that SplitPath fails to set, even to an empty string, is
    // noticed.
    std::wstring folder = L"?", name = L"?", base = L"?", extension = L"?";
    tsr::FilePath::SplitPath(c.path, &folder, &name);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    folder = L"?";
    tsr::FilePath::SplitPath(c.path, &folder, &base, &extension);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(base, c.base) << c.path;
    EXPECT_EQ(extension, c.extension) << c.path;
  }
  std::wstring base;
  // Each output may be null when the caller does not want it.
  tsr::FilePath::SplitPath(L"a/b", nullptr, nullptr);
  tsr::FilePath::SplitName(L"n.e", &base, nullptr);
  EXPECT_EQ(base, L"n");
}

using mwtest::ScopedEnv;

TEST_F(FileSystemTest, DirectoryFinderUsesTheExecutableAndXdgFolders) {
  const tsr::DirectoryFinder& finder = fs.GetDirectoryFinder();
  char exe[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  std::wstring folder, name;
  tsr::FilePath::SplitPath(tsr::CharConv::U8ToW(exe), &folder, &name);
  EXPECT_EQ(finder.GetApplicationDirectory(), folder);
  EXPECT_EQ(finder.GetApplicationName(), name);
  EXPECT_EQ(finder.GetApplicationDataDirectory(), folder);

  const std::string home = dir.Path();
  // The trailing slash is deliberate: the finder must return the folder without it.
  const std::string data = dir.Path() + "/xdg/data/";
  {
    ScopedEnv homeEnv("HOME", home.c_str()), dataEnv("XDG_DATA_HOME", data.c_str()),
        pictures("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(finder.GetUserDataDirectory(), W("xdg/data"));
    // Nothing in the test made this folder, so asking for the user data directory creates it.
    EXPECT_TRUE(fs.IsDirectory(W("xdg/data")));
    EXPECT_EQ(finder.GetUserSavedGamesDirectory(), W("xdg/data"));
    EXPECT_EQ(finder.GetUserPicturesDirectory(), W("Pictures"));
  }
  {
    const std::string relative = "relative";
    const std::string pics = dir.Path() + "/pics";
    // The same finder must see the new values, so it cannot keep the folders it found in the block
    // above. The XDG rules have a relative data path ignored, which leads to .local/share under
    // HOME.
    ScopedEnv homeEnv("HOME", home.c_str()), dataEnv("XDG_DATA_HOME", relative.c_str()),
        pictures("XDG_PICTURES_DIR", pics.c_str());
    EXPECT_EQ(finder.GetUserDataDirectory(), W(".local/share"));
    EXPECT_TRUE(fs.IsDirectory(W(".local/share")));
    EXPECT_EQ(finder.GetUserPicturesDirectory(), W("pics"));
  }
}

} // namespace
