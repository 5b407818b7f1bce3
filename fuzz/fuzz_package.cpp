// Arbitrary bytes as a resource package: header, directory and every record
// read through the package streams, as the reader and the extractor do.
#include <Tessera/Data/DataPackageEncoderInputStream.h>
#include <Tessera/Data/DataPackageHeader.h>
#include <Tessera/Data/DataPackageReader.h>
#include <Tessera/Data/DataPackageRecord.h>
#include <Tessera/Data/DataPackageStructure.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24))
    return 0;
  try {
    tsr::RefCounterPtr<tsr::MemoryInputStream> file =
        new tsr::MemoryInputStream(data, static_cast<uint32_t>(size), L"fuzz.pak");
    uint32_t key = 0;
    uint32_t resourceVersion = 0;
    // The header is read from the plain file and yields the key; the directory and the records are
    // then read through the stream made with that key, so this has to come first.
    tsr::impl::DataPackageHeader::Read(*file, key, resourceVersion);
    tsr::RefCounterPtr<tsr::InputRandomAccessStream> package =
        new tsr::impl::DataPackageEncoderInputStream(file, key);
    std::vector<tsr::impl::DataPackageRecord> records;
    tsr::impl::DataPackageStructure::Read(*package, records);
    for (const tsr::impl::DataPackageRecord& record : records) {
      tsr::impl::DataPackageRecord::IsSafeName(record.name);
      // A record that throws ends only its own turn and the loop goes on with the next, while a
      // bad header or directory ends the whole input.
      try {
        tsr::RefCounterPtr<tsr::InputStream> stream;
        tsr::impl::DataPackageReader::OpenRecord(package, record, stream);
        // The cast makes the sum 64 bits wide: offset 4294967295 and stored size 2 give
        // 4294967297, where 32 bits would wrap to 1.
        if (record.offset + static_cast<uint64_t>(record.storedSize) > size)
          std::abort(); // opening the record must have refused it
        uint8_t buffer[4096];
        uint32_t count = 0;
        uint64_t total = 0;
        // A short read ends the loop. With 5000 bytes declared, a stream that keeps filling the
        // buffer is left after the second read, as 8192 exceeds 5000.
        do {
          stream->Read(buffer, sizeof(buffer), count);
          total += count;
        } while (count == sizeof(buffer) && total <= record.uncompressedSize);
      } catch (const tsr::Exception&) {
      }
    }
  } catch (const tsr::Exception&) {
  }
  return 0;
}
