/*
 * Turns the bytes of a source reader into 16-bit PCM through vorbisfile, whose callbacks read and
 * seek that source. OpenReader builds the decoder and sets the wave format; Read then tracks the
 * bytes delivered since the start. For an unseekable stream the length stays kNoPosition until a
 * full read or Measure finds it. Such a decoder can be released, and the next read, seek or length
 * query rebuilds it from byte 0. The source is borrowed and must outlive the reader.
 */
#include "OggReader.h"

#include <cstdio>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "LoomStatus.h"

namespace Loom {

namespace {
constexpr int kMaxHoles = 64; // consecutive holes skipped in one read

int StatusOf(int error) {
  switch (error) {
  case OV_EREAD:
    return kOggReadError;
  case OV_ENOTVORBIS:
    return kOggNotVorbis;
  case OV_EVERSION:
    return kOggVersion;
  case OV_EBADHEADER:
    return kOggBadHeader;
  default:
    return kOggFault;
  }
}
} // namespace

// Opens at once but cannot return the status, so a refused stream shows only as IsOpen being
// false.
cOggReader::cOggReader(cIReader& source, bool seekable)
    : mpSource(&source), mpSourceSeek(dynamic_cast<cISeek*>(&source)), mCreatedSeekable(seekable),
      mpVorbis(new OggVorbis_File) {
  memset(mpVorbis, 0, sizeof *mpVorbis);
  OpenReader();
}

cOggReader::~cOggReader() {
  // Cleared while mOpen is still true, because ov_clear calls my_close_func, which uses the
  // source.
  if (mDecoderValid)
    ov_clear(mpVorbis);
  mDecoderValid = false;
  mOpen = false;
  delete mpVorbis;
  mpSource->CloseReader();
}

int cOggReader::OpenDecoder(bool withSeek) {
  ov_callbacks callbacks;
  callbacks.read_func = &cOggReader::my_read_func;
  callbacks.close_func = &cOggReader::my_close_func;
  // Without a seek callback vorbisfile treats the stream as unseekable and reads it strictly
  // forward.
  callbacks.seek_func = withSeek ? &cOggReader::my_seek_func : nullptr;
  callbacks.tell_func = withSeek ? &cOggReader::my_tell_func : nullptr;
  int result = ov_open_callbacks(this, mpVorbis, nullptr, 0, callbacks);
  mDecoderValid = result == 0;
  mSection = 0;
  mDelivered = 0;
  if (mDecoderValid)
    mSeekable = ov_seekable(mpVorbis) != 0;
  return result;
}

int cOggReader::OpenReader() {
  if (mOpen)
    return kOk;
  int status = mpSource->OpenReader();
  if (status != kOk)
    return status;
  mOpen = true;
  mFailed = false;
  mBytePosition = 0;
  int result = OpenDecoder(mCreatedSeekable);
  if (result != 0) {
    // Zero lengths, unlike kNoPosition, keep the length queries from trying to measure a stream
    // that did not open.
    mOpen = false;
    mDataLength = 0;
    mNumSamples = 0;
    mpSource->CloseReader();
    return StatusOf(result);
  }
  vorbis_info* info = ov_info(mpVorbis, -1);
  tWaveFormat format;
  format.mFormatTag = 0;
  format.mChannels = static_cast<uint16_t>(info ? info->channels : 0);
  format.mSamplesPerSec = static_cast<uint32_t>(info ? info->rate : 0);
  format.mBitsPerSample = 16;
  format.mBlockAlign = static_cast<uint16_t>(2 * format.mChannels);
  format.mAvgBytesPerSec = format.mBlockAlign * format.mSamplesPerSec;
  format.mExtraSize = 0;
  SetWaveFormat(format);
  if (mSeekable) {
    // Totals are in frames: 44100 stereo frames of 4 bytes give 176400 bytes. A total too large
    // for 32 bits is recorded as 0.
    ogg_int64_t total = ov_pcm_total(mpVorbis, -1);
    uint64_t bytes = total > 0 ? static_cast<uint64_t>(total) * format.mBlockAlign : 0;
    mNumSamples = total > 0 && total < kNoPosition ? static_cast<uint32_t>(total) : 0;
    mDataLength = bytes < kNoPosition ? static_cast<uint32_t>(bytes) : 0;
  } else {
    // kNoPosition marks a length not yet known; the length queries measure it on demand.
    mNumSamples = kNoPosition;
    mDataLength = kNoPosition;
  }
  return kOk;
}

int cOggReader::CloseReader() {
  if (mDecoderValid)
    ov_clear(mpVorbis);
  mDecoderValid = false;
  mReleased = false;
  mOpen = false;
  mFailed = false;
  mBytePosition = 0;
  mSection = 0;
  mDataLength = 0;
  return mpSource->CloseReader();
}

int cOggReader::Read(void* buffer, uint32_t length, uint32_t& count) {
  count = 0;
  if (mReleased)
    Reopen();
  // An open reader without a decoder reads as an ended stream, with count 0 and kOk; a closed one
  // gives kNotFound.
  if (!mDecoderValid)
    return mOpen ? kOk : kNotFound;
  char* out = static_cast<char*>(buffer);
  const uint32_t frame = WaveFormat().mBlockAlign ? WaveFormat().mBlockAlign : 1;
  int holes = 0;
  const bool failedBefore = mFailed;
  bool ended = false;
  while (count < length && !mFailed) {
    uint32_t ask = length - count;
    if (ask > 0x40000000u)
      ask = 0x40000000u;
    // With 4-byte frames a request for 10 bytes delivers at most 8, so a short count alone does
    // not prove the end of the stream.
    ask -= ask % frame; // the decoder delivers whole frames only
    if (ask == 0)
      break;
    long got = ov_read(mpVorbis, out + count, static_cast<int>(ask), 0, 2, 1, &mSection);
    if (got > 0) {
      count += static_cast<uint32_t>(got);
      holes = 0;
    } else if (got == 0) {
      ended = true;
      break;
    } else if (got == OV_HOLE && ++holes <= kMaxHoles) {
      continue;
    } else {
      mFailed = true; // a broken stream ends the sound
    }
  }
  // A read that runs from the start to the end, or to the first failure, has counted the whole
  // length, which saves a separate measuring pass.
  if (mDelivered != kNotFromStart) {
    mDelivered += count;
    if ((ended || (mFailed && !failedBefore)) && mDataLength == kNoPosition)
      SetLength(mDelivered);
  }
  return kOk;
}

// Keeps the codec setup and drops only buffered pages, packets and synthesis state. It needs a
// single link, since a chained stream may have moved on to other headers, and a source that can
// seek. The pcm_offset of -1 marks the position as unknown until the stream supplies one.
bool cOggReader::Rewind() {
  OggVorbis_File* vf = mpVorbis;
  if (!mDecoderValid || mSeekable || !mpSourceSeek || vf->ready_state != INITSET || vf->links != 1)
    return false;
  if (mpSourceSeek->Seek(0, nullptr) != kOk)
    return false;
  // The header pages come round again; the decoder turns their packets down as not audio.
  ogg_sync_reset(&vf->oy);
  ogg_stream_reset_serialno(&vf->os, vf->current_serialno);
  vorbis_synthesis_restart(&vf->vd);
  vf->offset = 0;
  vf->pcm_offset = -1;
  mBytePosition = 0;
  mDelivered = 0;
  return true;
}

void cOggReader::Restart() {
  if (mDecoderValid && mSeekable) {
    ov_pcm_seek(mpVorbis, 0);
    mDelivered = 0;
    return;
  }
  // An unseekable stream of one link starts over with the decoder it has.
  if (!Rewind())
    Reopen();
}

void cOggReader::Reopen() {
  if (mDecoderValid)
    ov_clear(mpVorbis); // rewinds the source through the close callback
  mDecoderValid = false;
  mReleased = false;
  // Seeking here also covers a decoder that was already gone, for which no close callback has
  // rewound the source. A source without seek is closed and opened again instead.
  if (mpSourceSeek)
    mpSourceSeek->Seek(0, nullptr);
  else {
    mpSource->CloseReader();
    mpSource->OpenReader();
  }
  mBytePosition = 0;
  if (mOpen)
    OpenDecoder(false);
}

// mOpen stays true and the known length is kept; mReleased tells the next user to call Reopen.
// Seekable decoders are left in place.
void cOggReader::ReleaseDecoder() {
  if (!mDecoderValid || mSeekable)
    return;
  ov_clear(mpVorbis);
  mDecoderValid = false;
  mReleased = true;
}

int cOggReader::Seek(uint32_t frame, uint32_t* newFrame) {
  if (mReleased)
    Reopen();
  if (frame == 0) {
    Restart();
    if (newFrame)
      *newFrame = 0;
    return kOk;
  }
  if (!mDecoderValid || !mSeekable)
    return kNotSupported;
  ov_pcm_seek(mpVorbis, frame);
  // After a jump the byte count no longer stands for the whole stream: reading on from frame 1000
  // of 5000 would otherwise record 4000 frames.
  mDelivered = kNotFromStart;
  if (newFrame)
    *newFrame = static_cast<uint32_t>(ov_pcm_tell(mpVorbis));
  return kOk;
}

void cOggReader::Measure() {
  Restart();
  uint64_t total = 0;
  // The chunk must hold whole frames, here 50 mono or 25 stereo ones, because a short read is
  // taken as the end.
  char chunk[100];
  for (;;) {
    uint32_t got = 0;
    Read(chunk, sizeof chunk, got);
    total += got;
    if (got < sizeof chunk)
      break;
  }
  SetLength(total);
  // Built again rather than rewound: the decoding state the count grew goes
  // with the old decoder. A preloaded sound is decoded into its buffer once,
  // so this one may never decode again.
  Reopen();
}

void cOggReader::SetLength(uint64_t bytes) {
  const uint32_t align = WaveFormat().mBlockAlign;
  // Capped one below kNoPosition, so a measured length is never mistaken for an unknown one and
  // measured again.
  mDataLength = bytes < kNoPosition ? static_cast<uint32_t>(bytes) : kNoPosition - 1;
  mNumSamples = align ? mDataLength / align : 0;
}

int cOggReader::GetDataLength(uint32_t& length) {
  if ((mDecoderValid || mReleased) && mDataLength == kNoPosition)
    Measure();
  length = mDataLength;
  return kOk;
}

int cOggReader::GetNumSamples(uint32_t& frames) {
  if ((mDecoderValid || mReleased) && mNumSamples == kNoPosition)
    Measure();
  frames = mNumSamples;
  return kOk;
}

size_t cOggReader::my_read_func(void* ptr, size_t size, size_t nmemb, void* source) {
  cOggReader* self = static_cast<cOggReader*>(source);
  uint64_t want = static_cast<uint64_t>(size) * nmemb;
  if (want > 0x40000000u)
    want = 0x40000000u;
  uint32_t count = 0;
  // A failed source read looks like the end of the data to the decoder.
  if (self->mpSource->Read(ptr, static_cast<uint32_t>(want), count) != kOk || count > want)
    return 0;
  self->mBytePosition += count;
  return count;
}

int cOggReader::my_seek_func(void* source, int64_t offset, int whence) {
  cOggReader* self = static_cast<cOggReader*>(source);
  if (!self->mpSourceSeek)
    return -1;
  int64_t target;
  switch (whence) {
  case SEEK_SET:
    target = offset;
    break;
  case SEEK_CUR:
    target = static_cast<int64_t>(self->mBytePosition) + offset;
    break;
  case SEEK_END:
    // The offset is ignored and the largest position is asked for; the position the source reports
    // back is what my_tell_func then returns as the end.
    target = kNoPosition;
    break;
  default:
    return 0;
  }
  // An ordinary seek to exactly kNoPosition is refused, as that value is reserved for the end
  // request.
  if (target < 0 || target > static_cast<int64_t>(kNoPosition) ||
      (whence != SEEK_END && target == kNoPosition))
    return -1;
  uint32_t position = 0;
  if (self->mpSourceSeek->Seek(static_cast<uint32_t>(target), &position) != kOk)
    return -1;
  self->mBytePosition = position;
  return 0;
}

// Rewinds the source instead of closing it, so Reopen can read the headers again; closing is left
// to CloseReader and the destructor.
int cOggReader::my_close_func(void* source) {
  cOggReader* self = static_cast<cOggReader*>(source);
  if (!self->mOpen || !self->mpSourceSeek)
    return 0;
  self->mBytePosition = 0;
  return self->mpSourceSeek->Seek(0, nullptr);
}

long cOggReader::my_tell_func(void* source) {
  return static_cast<long>(static_cast<cOggReader*>(source)->mBytePosition);
}

} // namespace Loom
