/*
 * Builds the richer stream operations on the plain Read and Write of the derived classes. The
 * counted Read may deliver less than asked; the Read without a count turns a shortfall into an
 * exception, and integers, strings and byte arrays all go through it. Writing mirrors this with
 * little-endian integers and whole buffers. The random access part turns offsets into positions
 * and finds out by dynamic cast whether a stream can seek.
 */
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileFault.h>
#include <Tessera/Nucleus/Stream.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace tsr {

namespace {

// Largest first allocation when the stream cannot say how much it still holds;
// the buffer then grows only as data actually arrives.
constexpr uint32_t kFirstChunk = 1u << 20;
constexpr uint32_t kSkipPiece = 4096;
constexpr uint32_t kCopyPiece = 256;

} // namespace

// Does not return: ExceptionEnd raises the error, and the callers rely on that.
void InputStream::ThrowEndOfStream() const {
  const std::wstring name = GetName();
  // A stream named by a file's path is that file.
  FileExceptionStream error(
      name.compare(0, 1, L"/") == 0 ? FileFault{name, false, L"Unexpected end of stream"} : FileFault());
  error << L"Error reading stream \"" << name << L"\". Unexpected end of stream." << ExceptionEnd;
}

void InputStream::Read(void* data, uint32_t size) {
  uint32_t count = 0;
  // Asked once, without a retry, so a derived class must fill the request unless its data has
  // ended.
  Read(data, size, count);
  if (count < size)
    ThrowEndOfStream();
}

uint8_t InputStream::ReadByte() {
  uint8_t value = 0;
  Read(&value, 1);
  return value;
}

template <class T> T InputStream::ReadLE() {
  uint8_t bytes[sizeof(T)];
  Read(bytes, sizeof(T));
  using U = std::make_unsigned_t<T>;
  U value = 0;
  // Runs from the highest byte down, so the host's byte order does not matter: bytes 34 12 give
  // 0x12, then 0x1234.
  for (std::size_t i = sizeof(T); i-- > 0;)
    value = static_cast<U>((value << 8) | bytes[i]);
  return static_cast<T>(value);
}

// The template is defined in this source file, so a further type needs its own line here to link.
template uint32_t InputStream::ReadLE<uint32_t>();
template int32_t InputStream::ReadLE<int32_t>();
template uint16_t InputStream::ReadLE<uint16_t>();
template int16_t InputStream::ReadLE<int16_t>();

// A seekable stream is checked and read in one go. Others grow the buffer in steps: 5 MB arrive
// with the buffer at 1, 2, 4 and then 5 MB, so a false count costs little memory before the data
// runs out.
template <class Buffer> void InputStream::ReadInto(uint32_t count, Buffer& out) {
  // A count read from the data is never trusted: nothing larger than what the
  // stream still holds is allocated.
  const bool known = dynamic_cast<InputRandomAccessStream*>(this) != nullptr;
  if (known) {
    const uint32_t size = GetSize();
    const uint32_t position = GetPosition();
    // The position is compared first, as the subtraction would wrap if it lay past the end.
    if (position > size || count > size - position)
      ThrowEndOfStream();
  }
  std::size_t done = 0;
  while (done < count) {
    const std::size_t next =
        known ? count : std::min<std::size_t>(count, std::max<std::size_t>(done * 2, kFirstChunk));
    bool resized = true;
    try {
      out.resize(next);
    } catch (const std::bad_alloc&) {
      resized = false;
    } catch (const std::length_error&) {
      resized = false;
    }
    if (!resized)
      ExceptionStream() << L"Error reading stream \"" << GetName()
                        << L"\". Data is too large to fit in memory (" << count << L"b)." << ExceptionEnd;
    // Reads only the new part, since resize keeps the earlier bytes. If this throws, the buffer
    // keeps what it had so far.
    Read(&out[done], static_cast<uint32_t>(next - done));
    done = next;
  }
}

void InputStream::ReadString(uint32_t count, std::string& out) {
  // A count of zero leaves the target as it is.
  if (count == 0)
    return;
  ReadInto(count, out);
}

void InputStream::ReadBytes(uint32_t count, std::vector<uint8_t>& out) {
  if (count == 0)
    return;
  ReadInto(count, out);
}

void InputStream::ReadAll(std::string& out) {
  // Asks for the whole size, not the rest, so the stream must stand at its start; from further on
  // the read fails with the end of the stream.
  ReadString(GetSize(), out);
}

void InputStream::ReadAll(std::vector<uint8_t>& out) {
  ReadBytes(GetSize(), out);
}

// Reads and drops the data, so it works without random access: 10000 bytes go as 4096, 4096 and
// 1808. Skipping past the end throws.
void InputStream::Skip(uint32_t count) {
  std::vector<uint8_t> piece;
  while (count > 0) {
    const uint32_t size = std::min(count, kSkipPiece);
    ReadBytes(size, piece);
    count -= size;
  }
}

template <class T> void OutputStream::WriteLE(T value) {
  using U = std::make_unsigned_t<T>;
  U bits = static_cast<U>(value);
  uint8_t bytes[sizeof(T)];
  // The lowest byte goes first: 0x1234 as uint32_t is written as 34 12 00 00.
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bytes[i] = static_cast<uint8_t>(bits & 0xFF);
    bits = static_cast<U>(bits >> 8);
  }
  Write(bytes, sizeof(T));
}

template void OutputStream::WriteLE<uint32_t>(uint32_t);

void OutputStream::WriteString(const std::string& text) {
  if (!text.empty())
    Write(text.data(), static_cast<uint32_t>(text.size()));
}

void OutputStream::WriteBytes(const std::vector<uint8_t>& bytes) {
  if (!bytes.empty())
    Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void OutputStream::WriteByte(uint8_t value) {
  Write(&value, 1);
}

void OutputStream::WriteStream(InputStream& input) {
  uint8_t buffer[kCopyPiece];
  uint32_t count = 0;
  // A piece shorter than 256 bytes counts as the end. 600 bytes take reads of 256, 256 and 88; 512
  // bytes need a third read that gives none.
  do {
    input.Read(buffer, kCopyPiece, count);
    if (count > 0)
      Write(buffer, count);
  } while (count == kCopyPiece);
}

// Negative offsets work through unsigned wrap-around: -10 from the end of 100 bytes gives 90.
uint32_t RandomAccessStream::GetRealPosition(int32_t offset, RandomAccessOrigin origin) const {
  switch (origin) {
  case e_RandomAccessOrigin_Current:
    return GetPosition() + static_cast<uint32_t>(offset);
  case e_RandomAccessOrigin_End:
    return GetSize() + static_cast<uint32_t>(offset);
  default:
    return static_cast<uint32_t>(offset);
  }
}

// For callers that can do without seeking: gives false and a null pointer where Cast throws.
bool InputRandomAccessStream::Query(InputStream& stream, RefCounterPtr<InputRandomAccessStream>& out) {
  out = dynamic_cast<InputRandomAccessStream*>(&stream);
  return !out.IsNull();
}

// Returns a plain reference, so the caller must keep the stream alive.
InputRandomAccessStream& InputRandomAccessStream::Cast(InputStream& stream) {
  auto* random = dynamic_cast<InputRandomAccessStream*>(&stream);
  if (!random)
    ExceptionStream() << L"Stream has no random access \"" << stream.GetName() << L"\"." << ExceptionEnd;
  return *random;
}

bool OutputRandomAccessStream::Query(OutputStream& stream, RefCounterPtr<OutputRandomAccessStream>& out) {
  out = dynamic_cast<OutputRandomAccessStream*>(&stream);
  return !out.IsNull();
}

OutputRandomAccessStream& OutputRandomAccessStream::Cast(OutputStream& stream) {
  auto* random = dynamic_cast<OutputRandomAccessStream*>(&stream);
  if (!random)
    ExceptionStream() << L"Stream has no random access \"" << stream.GetName() << L"\"." << ExceptionEnd;
  return *random;
}

} // namespace tsr
