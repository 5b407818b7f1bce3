// JPEG reading and writing through libjpeg.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "BitmapIO.h"
#include "BitmapIOInternal.h"
#include "Engine/Assert.h"

using namespace BitmapIOInternal;

namespace {

const size_t kBufferSize = 16384;
// The decoder may not take more than this for its own buffers.
const long kMaxDecoderMemory = 256L << 20;

// mgr must stay the first member: libjpeg keeps a pointer to it, and ErrorExit casts that pointer
// back to the whole struct.
struct CJpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// libjpeg requires that this handler never returns. The jump lands in the setjmp branch of
// LoadJPEG or SaveJPEG, which does the cleanup.
void ErrorExit(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<CJpegError*>(cinfo->err)->jump, 1);
}

// Replaces the library's default, which prints to stderr.
void OutputMessage(j_common_ptr) {}

// A sequential Huffman-coded picture spends at least two bits on every block
// of every component (a DC code and an end of block), a progressive one at
// least one (the DC code of its first DC scan), so a file holds at most half
// as many blocks, or as many, as it has bits. Arithmetic coding has no such
// bound and is not taken.
bool HasBitsForBlocks(const jpeg_decompress_struct& cinfo, long fileSize) {
  if (cinfo.arith_code)
    return false;
  const double bitsPerBlock = cinfo.progressive_mode ? 1 : 2;
  double blocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c)
    blocks += double(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
  // A 16384 x 16384 grey picture has 2048 x 2048 blocks, so a sequential file needs at least
  // 8388608 bits, or 1048576 bytes. Doubles keep the products from overflowing.
  return blocks * bitsPerBlock <= double(fileSize) * 8;
}

// mgr comes first for the same cast as in CJpegError. startOfFile tells an empty input, which is
// an error, from one that ends early, which is tolerated.
struct CJpegSource {
  jpeg_source_mgr mgr;
  CBitmapIO::CFile* file;
  JOCTET* buffer;
  bool startOfFile;
};

void InitSource(j_decompress_ptr cinfo) {
  reinterpret_cast<CJpegSource*>(cinfo->src)->startOfFile = true;
}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<CJpegSource*>(cinfo->src);
  long got = src->file->Read(src->buffer, kBufferSize);
  if (got <= 0) {
    if (src->startOfFile)
      ERREXIT(cinfo, JERR_INPUT_EMPTY);
    // Unlike ERREXIT, this warning returns. A made-up end-of-image marker then lets the decoder
    // finish a cut-off file with the rows it has.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    got = 2;
  }
  src->mgr.next_input_byte = src->buffer;
  src->mgr.bytes_in_buffer = static_cast<size_t>(got);
  src->startOfFile = false;
  return TRUE;
}

// Skips by reading, not seeking. With 5000 bytes buffered, a skip of 20000 uses those up, refills,
// and with a full refill steps over 15000 of the new 16384. Past the end of the file each refill
// still supplies two bytes, so the loop ends.
void SkipInputData(j_decompress_ptr cinfo, long count) {
  auto* src = reinterpret_cast<CJpegSource*>(cinfo->src);
  if (count <= 0)
    return;
  while (count > static_cast<long>(src->mgr.bytes_in_buffer)) {
    count -= static_cast<long>(src->mgr.bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  src->mgr.next_input_byte += count;
  src->mgr.bytes_in_buffer -= static_cast<size_t>(count);
}

// Nothing to release, as the buffer belongs to libjpeg's pool. Bytes read ahead are not returned,
// so the file may stand beyond the end of the picture.
void TermSource(j_decompress_ptr) {}

struct CJpegDestination {
  jpeg_destination_mgr mgr;
  CBitmapIO::CFile* file;
  JOCTET* buffer;
};

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<CJpegDestination*>(cinfo->dest);
  // Taken from the per-image pool, so libjpeg frees it when the compressor finishes or is
  // destroyed.
  dest->buffer = static_cast<JOCTET*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kBufferSize));
  dest->mgr.next_output_byte = dest->buffer;
  dest->mgr.free_in_buffer = kBufferSize;
}

// Writes the whole buffer and ignores free_in_buffer, which libjpeg does not promise to keep
// current at this call.
boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<CJpegDestination*>(cinfo->dest);
  if (dest->file->Write(dest->buffer, kBufferSize) != static_cast<long>(kBufferSize))
    ERREXIT(cinfo, JERR_FILE_WRITE);
  dest->mgr.next_output_byte = dest->buffer;
  dest->mgr.free_in_buffer = kBufferSize;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<CJpegDestination*>(cinfo->dest);
  // The last buffer is usually part full: with 16000 bytes free, 384 are written.
  long filled = static_cast<long>(kBufferSize - dest->mgr.free_in_buffer);
  if (filled > 0 && dest->file->Write(dest->buffer, filled) != filled)
    ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Everything touched after setjmp lives here, outside the jumping frame.
struct CJpegReadState {
  jpeg_decompress_struct cinfo;
  CJpegError error;
  CJpegSource source;
  // Starts as null so that the error branch can delete it even when the jump comes before the
  // allocation.
  JSAMPLE* row = nullptr;
};

} // namespace

bool CBitmapIO::LoadJPEG(CFile& file, unsigned char alpha, bool alphaOnly, int nAlphaComponent) {
  ENGINE_ASSERT(nAlphaComponent <= 2);
  ENGINE_ASSERT(nAlphaComponent >= 0);
  CJpegReadState state;
  // Zeroing first lets jpeg_destroy_decompress cope with a jump out of a half-done create. The
  // error manager is also set before create, which can itself report an error.
  std::memset(&state.cinfo, 0, sizeof(state.cinfo));
  state.cinfo.err = jpeg_std_error(&state.error.mgr);
  state.error.mgr.error_exit = ErrorExit;
  state.error.mgr.output_message = OutputMessage;
  // Errors from libjpeg and the longjmp calls below end here. The image is freed even in
  // alpha-only mode, since some of its rows may already have changed.
  if (setjmp(state.error.jump)) {
    jpeg_destroy_decompress(&state.cinfo);
    delete[] state.row;
    Free();
    return false;
  }
  jpeg_create_decompress(&state.cinfo);
  // Has to follow create, which sets up the memory manager.
  state.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  state.source.file = &file;
  // The permanent pool lasts until the decoder is destroyed, so the buffer outlives the header and
  // every scan.
  state.source.buffer = static_cast<JOCTET*>((*state.cinfo.mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(&state.cinfo), JPOOL_PERMANENT, kBufferSize));
  state.source.mgr.init_source = InitSource;
  state.source.mgr.fill_input_buffer = FillInputBuffer;
  state.source.mgr.skip_input_data = SkipInputData;
  state.source.mgr.resync_to_restart = jpeg_resync_to_restart;
  state.source.mgr.term_source = TermSource;
  // An empty buffer makes the first read call FillInputBuffer.
  state.source.mgr.bytes_in_buffer = 0;
  state.source.mgr.next_input_byte = nullptr;
  state.cinfo.src = &state.source.mgr;

  jpeg_read_header(&state.cinfo, TRUE);
  // Refuse oversized pictures before the decoder sets up its buffers.
  if (state.cinfo.image_width > static_cast<JDIMENSION>(kMaxDimension) ||
      state.cinfo.image_height > static_cast<JDIMENSION>(kMaxDimension) ||
      !HasBitsForBlocks(state.cinfo, file.GetSize()))
    longjmp(state.error.jump, 1);
  jpeg_start_decompress(&state.cinfo);
  int width = static_cast<int>(state.cinfo.output_width);
  int height = static_cast<int>(state.cinfo.output_height);
  int components = state.cinfo.output_components;
  bool badSize = width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension;
  // Only grey and three-channel output is handled; four-channel pictures such as CMYK are refused.
  if (components != 1 && components != 3)
    badSize = true;
  // Alpha-only mode writes into the existing pixels, so the sizes must match exactly.
  if (alphaOnly && (width != m_Width || height != m_Height || !m_pImage))
    badSize = true;
  // Allocate would drop the colours that alpha-only mode has to keep, so it is skipped there.
  if (badSize || (!alphaOnly && !Allocate(width, height))) {
    jpeg_destroy_decompress(&state.cinfo);
    Free();
    return false;
  }

  state.row = new JSAMPLE[static_cast<size_t>(width) * components];
  for (int y = 0; y < height; ++y) {
    JSAMPROW rows[1] = {state.row};
    if (jpeg_read_scanlines(&state.cinfo, rows, 1) != 1)
      longjmp(state.error.jump, 1);
    unsigned char* out = m_pImage + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, out += 4) {
      const JSAMPLE* in = state.row + x * components;
      if (alphaOnly) {
        // A grey file gives its one sample as alpha, a colour file the chosen channel. The three
        // colour bytes stay as they were.
        out[3] = components == 1 ? in[0] : in[nAlphaComponent];
      } else if (components == 1) {
        out[0] = out[1] = out[2] = in[0];
        out[3] = alpha;
      } else {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = alpha;
      }
    }
  }
  jpeg_finish_decompress(&state.cinfo);
  jpeg_destroy_decompress(&state.cinfo);
  delete[] state.row;
  state.row = nullptr;
  return true;
}

namespace {

struct CJpegWriteState {
  jpeg_compress_struct cinfo;
  CJpegError error;
  CJpegDestination destination;
  JSAMPLE* row = nullptr;
};

} // namespace

// A negative nComponent writes RGB without alpha; 0 to 3 writes that single channel as a grey
// picture, 3 being alpha. A failure can leave part of the output in the file but does not change
// the image.
bool CBitmapIO::SaveJPEG(CFile& file, int quality, int nComponent) {
  ENGINE_ASSERT(nComponent <= 3);
  if (!m_pImage || m_Width <= 0 || m_Height <= 0)
    return false;
  int components = nComponent < 0 ? 3 : 1;
  CJpegWriteState state;
  std::memset(&state.cinfo, 0, sizeof(state.cinfo));
  state.cinfo.err = jpeg_std_error(&state.error.mgr);
  state.error.mgr.error_exit = ErrorExit;
  state.error.mgr.output_message = OutputMessage;
  // Allocated before setjmp, so the error branch has a settled pointer to delete.
  state.row = new JSAMPLE[static_cast<size_t>(m_Width) * components];
  if (setjmp(state.error.jump)) {
    jpeg_destroy_compress(&state.cinfo);
    delete[] state.row;
    return false;
  }
  jpeg_create_compress(&state.cinfo);
  state.destination.file = &file;
  state.destination.mgr.init_destination = InitDestination;
  state.destination.mgr.empty_output_buffer = EmptyOutputBuffer;
  state.destination.mgr.term_destination = TermDestination;
  state.cinfo.dest = &state.destination.mgr;
  state.cinfo.image_width = static_cast<JDIMENSION>(m_Width);
  state.cinfo.image_height = static_cast<JDIMENSION>(m_Height);
  state.cinfo.input_components = components;
  state.cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  // The defaults depend on in_color_space, so that is set first. Quality follows because the
  // defaults reset the quantisation tables.
  jpeg_set_defaults(&state.cinfo);
  jpeg_set_quality(&state.cinfo, quality, TRUE);
  jpeg_start_compress(&state.cinfo, TRUE);
  for (int y = 0; y < m_Height; ++y) {
    const unsigned char* in = m_pImage + static_cast<size_t>(y) * m_Width * 4;
    for (int x = 0; x < m_Width; ++x, in += 4) {
      if (components == 3) {
        state.row[x * 3] = in[0];
        state.row[x * 3 + 1] = in[1];
        state.row[x * 3 + 2] = in[2];
      } else {
        state.row[x] = in[nComponent];
      }
    }
    JSAMPROW rows[1] = {state.row};
    jpeg_write_scanlines(&state.cinfo, rows, 1);
  }
  // Flushes the last bytes through TermDestination, where a failed write can still jump to the
  // error branch. The row is therefore deleted only afterwards.
  jpeg_finish_compress(&state.cinfo);
  jpeg_destroy_compress(&state.cinfo);
  delete[] state.row;
  return true;
}
