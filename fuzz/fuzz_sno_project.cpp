// Arbitrary bytes as an audio project document.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ControllerList.h"
#include "LoomProject.h"
#include "Reader.h"
#include "XmlProjectReader.h"
#include "XmlReader.h"

namespace {

// BytesReader serves the input from memory to the XML reader, which is tied to the project through
// cXmlProjectReader before reading starts. It borrows the bytes, so they must outlive it.
class BytesReader : public Loom::cIReader {
public:
  BytesReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  int OpenReader() override { return 0; }
  int CloseReader() override { return 0; }
  int Read(void* buffer, uint32_t length, uint32_t& count) override {
    // mPos never passes mSize, so the subtraction cannot wrap. With 10 bytes and mPos 8, a request
    // for 4 yields 2, and the next yields 0.
    count = static_cast<uint32_t>(std::min<size_t>(length, mSize - mPos));
    if (count)
      memcpy(buffer, mData + mPos, count);
    mPos += count;
    return 0;
  }

private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool initialised = (Loom::cControllerList::Init(), true);
  (void)initialised;
  BytesReader source(data, size);
  Loom::cLoomProject project;
  Loom::cXmlReader reader;
  Loom::cXmlProjectReader projectReader(reader, project);
  reader.Read(source);
  return 0;
}
