// tsrpak pack FOLDER OUT.pak [--key N] [--resource-version N]
// tsrpak unpack IN.pak FOLDER
// tsrpak list IN.pak
#include "../common/InputFile.h"
#include "../common/OutputFile.h"
#include "../common/Usage.h"

#include <Tessera/Data/DataPackageCompressor.h>
#include <Tessera/Data/DataPackageExtractor.h>
#include <Tessera/Data/DataPackageReader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const c_Usage = "usage: tsrpak pack FOLDER OUT.pak [--key N] [--resource-version N]\n"
                            "       tsrpak unpack IN.pak FOLDER\n"
                            "       tsrpak list IN.pak\n";

int Usage() {
  return tools::Usage(c_Usage);
}

// A message of the tool's own, printed as the framework's errors are.
[[noreturn]] void Refuse(const std::string& message) {
  // ExceptionEnd throws, so control leaves here for the handler in main and callers need no return
  // after a refusal.
  tsr::ExceptionStream() << tsr::CharConv::U8ToW(message) << tsr::ExceptionEnd;
}

// CannotRead answers with the reason as text, and an empty string means the file can be read.
void CheckInput(const std::string& path) {
  const std::string why = tools::CannotRead(path);
  if (!why.empty())
    Refuse(why);
}

// Base 0 takes decimal, hexadecimal and octal, so "16", "0x10" and "020" all give 16. On failure
// value keeps what it held, so a default set by the caller survives.
bool ParseNumber(const char* text, uint32_t& value) {
  // strtoull sets errno on overflow but does not clear it on success, so an older error would
  // otherwise be taken for this one.
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text, &end, 0);
  // end == text means no digits were found, and a nonzero *end means something follows them, as in
  // "12x". The sign is looked at by itself because strtoull wraps negatives:
  // "-18446744073709551615" comes back as 1 and would pass the range test.
  if (errno != 0 || end == text || *end != 0 || parsed > 0xFFFFFFFFull || text[0] == '-')
    return false;
  value = static_cast<uint32_t>(parsed);
  return true;
}

std::wstring Wide(const char* text) {
  return tsr::CharConv::U8ToW(text);
}

// Refuses a source that is not a regular file before it is opened, prints
// each record, and names each temporary of an unfinished write left out.
class PackSink : public tsr::impl::DataPackageCompressorEventSink {
public:
  explicit PackSink(const std::string& folder) : m_folder(folder) {}

  void OnPackingRecord(const tsr::impl::DataPackageRecord& record, bool compressed) override {
    const std::string name = tsr::CharConv::WToU8(record.name);
    // The check comes before the print, so a refused source gets no line of its own.
    CheckInput(m_folder + "/" + name);
    std::printf("%s %s\n", compressed ? "deflate" : "store  ", name.c_str());
  }

  void OnLeavingOut(const std::wstring& path) override {
    // This goes to stderr, which keeps stdout a plain list of the packed records.
    std::fprintf(stderr, "tsrpak: left out %s: the temporary of an unfinished write\n",
                 tsr::CharConv::WToU8(path).c_str());
  }

private:
  std::string m_folder;
};

int Pack(int argc, char** argv) {
  if (argc < 4)
    return Usage();
  uint32_t resourceVersion = 0;
  // Kept apart from key because 0 is a key like others: "--key 0" still calls SetPassword, while
  // without the option the compressor is left as constructed.
  bool hasKey = false;
  uint32_t key = 0;
  // Options come in pairs of name and value after the folder and the output, hence the step of
  // two. A name without a value ends in the usage text, and a repeated option takes its last
  // value.
  for (int i = 4; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc)
      return Usage();
    // A "--key" with a bad number falls through to the second test, fails there on the name and so
    // reaches the usage text.
    if (option == "--key" && ParseNumber(argv[i + 1], key))
      hasKey = true;
    else if (!(option == "--resource-version" && ParseNumber(argv[i + 1], resourceVersion)))
      return Usage();
  }
  const std::string folderProblem = tools::CannotUseFolder(argv[2]);
  if (!folderProblem.empty())
    Refuse(folderProblem);
  if (const std::string problem = tools::CannotWriteOutput(argv[3]); !problem.empty())
    Refuse(problem);
  // The compressor gets only a pointer to the sink, so the sink is declared first and outlives it.
  PackSink sink(argv[2]);
  tsr::impl::DataPackageCompressor compressor(Wide(argv[2]), Wide(argv[3]), &sink);
  if (hasKey)
    compressor.SetPassword(key);
  compressor.Compress(resourceVersion);
  return 0;
}

int Unpack(int argc, char** argv) {
  if (argc != 4)
    return Usage();
  CheckInput(argv[2]);
  // Every record's place is looked at before the first is written.
  const tsr::RefCounterPtr<tsr::impl::DataPackageReader> reader =
      new tsr::impl::DataPackageReader(Wide(argv[2]));
  // One refused target stops the run here, before the extractor exists, so the folder is not left
  // half unpacked for that reason.
  for (const tsr::impl::DataPackageRecord& record : reader->GetPackageRecordList()) {
    const std::string path = std::string(argv[3]) + "/" + tsr::CharConv::WToU8(record.name);
    // CheckTarget gives 0 for a usable path, otherwise a code that Words turns into text.
    if (const int problem = filesafety::CheckTarget(path, filesafety::Links::e_Refuse))
      Refuse("cannot write " + path + ": " + filesafety::Words(problem));
  }
  tsr::impl::DataPackageExtractor extractor(Wide(argv[2]), Wide(argv[3]));
  extractor.Extract();
  return 0;
}

int List(int argc, char** argv) {
  if (argc != 3)
    return Usage();
  CheckInput(argv[2]);
  tsr::RefCounterPtr<tsr::impl::DataPackageReader> reader = new tsr::impl::DataPackageReader(Wide(argv[2]));
  std::printf("key %u, resource version %u, %zu records\n", reader->GetPackagePassword(),
              reader->GetResourceVersion(), reader->GetPackageRecordList().size());
  // Ten columns hold the largest 32-bit number, 4294967295, so sizes and offsets stay aligned. The
  // order is original size, stored size, offset.
  for (const tsr::impl::DataPackageRecord& record : reader->GetPackageRecordList())
    std::printf("%s %10u %10u %10u %s\n", record.compressed ? "deflate" : "store  ", record.uncompressedSize,
                record.storedSize, record.offset, tsr::CharConv::WToU8(record.name).c_str());
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv))
    return tools::Usage(c_Usage, true);
  if (argc < 2)
    return Usage();
  const std::string command = argv[1];
  filesafety::RemoveTemporariesOnStop();
  int result = 0;
  try {
    if (command == "pack")
      result = Pack(argc, argv);
    else if (command == "unpack")
      result = Unpack(argc, argv);
    else if (command == "list")
      result = List(argc, argv);
    else
      result = Usage();
  } catch (const tsr::Exception& error) {
    std::fprintf(stderr, "tsrpak: %s\n", tsr::CharConv::WToU8(error.GetText()).c_str());
    result = 1;
  }
  // Reached after success and after a caught error alike. By now the readers and compressors local
  // to the commands are destroyed, so none of them outlives the framework's singletons.
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
  return result;
}
