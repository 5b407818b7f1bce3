#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tsr {

enum RandomAccessOrigin : int {
  e_RandomAccessOrigin_Current = 0,
  e_RandomAccessOrigin_End = 1,
  e_RandomAccessOrigin_Begin = 2, // any other value counts as this one
};

// Base of every byte stream. Failures are tsr::Exception naming the stream.
class Stream : public RefCounter {
public:
  virtual std::wstring GetName() const = 0;
  virtual uint32_t GetSize() const = 0;
  virtual uint32_t GetPosition() const = 0;
};

class InputStream : public virtual Stream {
public:
  // Reads at most size bytes; count below size means the end was reached.
  virtual void Read(void* data, uint32_t size, uint32_t& count) = 0;

  // Reads exactly size bytes or throws the end-of-stream error.
  void Read(void* data, uint32_t size);
  uint8_t ReadByte();
  // Little-endian integers: uint32_t, int32_t, uint16_t, int16_t.
  template <class T> T ReadLE();
  // Raw bytes, no length prefix; a count of 0 leaves the string as it was.
  void ReadString(uint32_t count, std::string& out);
  void ReadBytes(uint32_t count, std::vector<uint8_t>& out);
  void ReadAll(std::string& out);
  void ReadAll(std::vector<uint8_t>& out);
  void Skip(uint32_t count);

protected:
  [[noreturn]] void ThrowEndOfStream() const;

private:
  template <class Buffer> void ReadInto(uint32_t count, Buffer& out);
};

class OutputStream : public virtual Stream {
public:
  // Writes all size bytes or throws.
  virtual void Write(const void* data, uint32_t size) = 0;

  template <class T> void WriteLE(T value); // uint32_t
  void WriteString(const std::string& text);
  void WriteBytes(const std::vector<uint8_t>& bytes);
  void WriteByte(uint8_t value);
  // Copies the rest of the input.
  void WriteStream(InputStream& input);
};

class RandomAccessStream : public virtual Stream {
public:
  virtual void SetPosition(int32_t offset, RandomAccessOrigin origin) = 0;

  // The position SetPosition would go to; no range check.
  uint32_t GetRealPosition(int32_t offset, RandomAccessOrigin origin) const;
};

class InputRandomAccessStream : public InputStream, public virtual RandomAccessStream {
public:
  static bool Query(InputStream& stream, RefCounterPtr<InputRandomAccessStream>& out);
  // Throws "Stream has no random access" when the stream has none.
  static InputRandomAccessStream& Cast(InputStream& stream);
};

class OutputRandomAccessStream : public OutputStream, public virtual RandomAccessStream {
public:
  static bool Query(OutputStream& stream, RefCounterPtr<OutputRandomAccessStream>& out);
  static OutputRandomAccessStream& Cast(OutputStream& stream);
};

} // namespace tsr
