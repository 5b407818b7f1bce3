#pragma once
#include <cstddef>
#include <cstdint>

#include "Reader.h"
#include "WaveFormat.h"

struct OggVorbis_File;

namespace Loom {

// Decodes an Ogg Vorbis stream from another reader into 16-bit PCM.
class cOggReader : public cIReader, public cISeek, public cWaveFormatHolder {
public:
  cOggReader(cIReader& source, bool seekable);
  ~cOggReader() override;
  cOggReader(const cOggReader&) = delete;
  cOggReader& operator=(const cOggReader&) = delete;

  // 0, or 19 to 22 / 7 for a stream the decoder refuses.
  int OpenReader() override;
  int CloseReader() override;
  // Delivers decoded bytes; a hole is skipped, other decode errors end the stream.
  int Read(void* buffer, uint32_t length, uint32_t& count) override;
  // Position in sample frames; frame 0 restarts, others need a seekable stream (3).
  int Seek(uint32_t frame, uint32_t* newFrame) override;
  int GetDataLength(uint32_t& length) override;
  int GetNumSamples(uint32_t& frames);
  // Frees an unseekable stream's decoder (its header tables and decoding
  // state) while nothing reads, for a sound whose samples are held elsewhere;
  // the next read, seek or measure builds it again from the start.
  void ReleaseDecoder();

  bool IsOpen() const { return mOpen; }
  bool IsSeekable() const { return mSeekable; }
  // The next read delivers the stream from its start (a released or broken
  // decoder counts as at its start: it has nothing else to deliver).
  bool AtStart() const { return !mDecoderValid || mDelivered == 0; }

  // vorbisfile callbacks.
  static size_t my_read_func(void* ptr, size_t size, size_t nmemb, void* source);
  static int my_seek_func(void* source, int64_t offset, int whence);
  static int my_close_func(void* source);
  static long my_tell_func(void* source);

private:
  int OpenDecoder(bool withSeek);
  void Restart();
  // Back to the start without building the decoder again; false when that cannot be done.
  bool Rewind();
  // Back to the start with the decoder built again from the headers.
  void Reopen();
  void Measure();

  cIReader* mpSource;
  cISeek* mpSourceSeek;
  bool mCreatedSeekable;
  bool mOpen = false;
  bool mDecoderValid = false;
  bool mFailed = false;
  bool mReleased = false;
  uint32_t mBytePosition = 0;
  OggVorbis_File* mpVorbis;
  int mSection = 0;
  bool mSeekable = false;
  uint32_t mDataLength = 0;
  uint32_t mNumSamples = 0;
  // Bytes read since the decoder started at the stream's start, or
  // kNotFromStart after a seek elsewhere: a read from the start to the end
  // gives the length that would otherwise be measured by decoding it again.
  uint64_t mDelivered = 0;
  static constexpr uint64_t kNotFromStart = UINT64_MAX;
  void SetLength(uint64_t bytes);
};

} // namespace Loom
