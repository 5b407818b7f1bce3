// PNG reading and writing through libpng.
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "BitmapIO.h"
#include "BitmapIOInternal.h"
#include "Engine/Assert.h"

using namespace BitmapIOInternal;

namespace {

// Deflate never packs more than about 1032 bytes into one.
const double kMaxInflateRatio = 1100.0;

// libpng does not allow its error handler to return. The jump goes to the setjmp branch of LoadPNG
// or SavePNG.
void PngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<CBitmapIO::CFile*>(png_get_io_ptr(png));
  // A short read is an error here, so a cut-off PNG fails as a whole, whereas the JPEG reader
  // tolerates one.
  if (file->Read(data, static_cast<long>(length)) != static_cast<long>(length))
    png_error(png, "read error");
}

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<CBitmapIO::CFile*>(png_get_io_ptr(png));
  if (file->Write(data, static_cast<long>(length)) != static_cast<long>(length))
    png_error(png, "write error");
}

// Needed although it is empty: with a null flush function libpng may fall back to its own, which
// treats the io pointer as a FILE*.
void PngFlush(png_structp) {}

// Everything touched after setjmp lives here, outside the jumping frame.
struct CPngState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  unsigned char* pixels = nullptr;
  png_bytep* rows = nullptr;

  // Can be called at any stage, as free accepts null and the pointers are reset afterwards.
  void FreeBuffers() {
    std::free(pixels);
    std::free(rows);
    pixels = nullptr;
    rows = nullptr;
  }
};

} // namespace

bool CBitmapIO::LoadPNG(CFile& file, unsigned char alpha, bool alphaOnly) {
  CPngState state;
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!state.png) {
    Free();
    return false;
  }
  state.info = png_create_info_struct(state.png);
  // Later libpng errors and the png_longjmp calls below come back to this branch. Destroying
  // accepts an info pointer that is still null.
  if (!state.info || setjmp(png_jmpbuf(state.png))) {
    png_destroy_read_struct(&state.png, &state.info, nullptr);
    state.FreeBuffers();
    Free();
    return false;
  }
  png_set_read_fn(state.png, &file, PngRead);
  // Makes png_read_info raise an error for a larger picture, before any row memory is requested.
  png_set_user_limits(state.png, kMaxDimension, kMaxDimension);
  png_read_info(state.png, state.info);

  int colourType = png_get_color_type(state.png, state.info);
  int bitDepth = png_get_bit_depth(state.png, state.info);
  // Expansion turns palette indices into RGB, widens grey below 8 bits to 8, and turns a tRNS
  // entry into a real alpha channel.
  if (colourType == PNG_COLOR_TYPE_PALETTE || (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) ||
      png_get_valid(state.png, state.info, PNG_INFO_tRNS))
    png_set_expand(state.png);
  // With this set, png_read_image runs all the interlace passes itself.
  if (png_get_interlace_type(state.png, state.info) != PNG_INTERLACE_NONE)
    png_set_interlace_handling(state.png);
  // PNG stores 16-bit samples high byte first; swapping puts the low byte first.
  if (bitDepth == 16)
    png_set_swap(state.png);
  // Applies the transformations to the info struct. The colour type, depth, channels and row size
  // must be read again after it, because they may differ from those in the file.
  png_read_update_info(state.png, state.info);

  int width = static_cast<int>(png_get_image_width(state.png, state.info));
  int height = static_cast<int>(png_get_image_height(state.png, state.info));
  colourType = png_get_color_type(state.png, state.info);
  bitDepth = png_get_bit_depth(state.png, state.info);
  size_t rowBytes = png_get_rowbytes(state.png, state.info);
  int channels = png_get_channels(state.png, state.info);
  int sampleBytes = bitDepth == 16 ? 2 : 1;
  bool supported = (bitDepth == 8 || bitDepth == 16) &&
                   (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_RGB ||
                    colourType == PNG_COLOR_TYPE_GRAY_ALPHA || colourType == PNG_COLOR_TYPE_RGB_ALPHA ||
                    (colourType == PNG_COLOR_TYPE_PALETTE && bitDepth == 8));
  // The alpha-only mode takes a grey mask of the current image's size.
  if (alphaOnly && ((colourType != PNG_COLOR_TYPE_GRAY && colourType != PNG_COLOR_TYPE_GRAY_ALPHA) ||
                    width != m_Width || height != m_Height || !m_pImage))
    supported = false;
  // Each packed row carries one extra filter byte. A 1000 x 1000 RGBA picture unpacks to 4001000
  // bytes, so about 3578 bytes must remain in the file; a header claiming more than its data could
  // hold is refused before the buffers are allocated.
  double expanded = static_cast<double>(rowBytes + 1) * height;
  if (!supported || width <= 0 || height <= 0 || expanded > Remaining(file) * kMaxInflateRatio + 65536.0)
    png_longjmp(state.png, 1);

  png_colorp palette = nullptr;
  int paletteSize = 0;
  if (colourType == PNG_COLOR_TYPE_PALETTE)
    png_get_PLTE(state.png, state.info, &palette, &paletteSize);

  // Kept in state and not in locals, so the error branch can free them after a jump.
  state.pixels = static_cast<unsigned char*>(std::malloc(rowBytes * static_cast<size_t>(height)));
  state.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<size_t>(height)));
  if (!state.pixels || !state.rows)
    png_longjmp(state.png, 1);
  for (int y = 0; y < height; ++y)
    state.rows[y] = state.pixels + rowBytes * static_cast<size_t>(y);
  png_read_image(state.png, state.rows);
  // Reads through the closing chunks, so damage after the pixel data also fails the load.
  png_read_end(state.png, nullptr);

  if (!alphaOnly && !Allocate(width, height))
    png_longjmp(state.png, 1);
  // After the swap the high byte of a 16-bit sample is the second one.
  int high = sampleBytes - 1;
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = state.rows[y];
    unsigned char* out = m_pImage + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, in += channels * sampleBytes, out += 4) {
      if (alphaOnly) {
        // The grey sample becomes the alpha. In a grey-alpha file the file's own alpha is ignored.
        out[3] = in[high];
        continue;
      }
      switch (colourType) {
      case PNG_COLOR_TYPE_GRAY:
        out[0] = out[1] = out[2] = in[high];
        out[3] = alpha;
        break;
      case PNG_COLOR_TYPE_GRAY_ALPHA:
        out[0] = out[1] = out[2] = in[high];
        // Alpha follows the grey sample: byte 1 at 8 bits, byte 3 at 16 bits.
        out[3] = in[sampleBytes + high];
        break;
      case PNG_COLOR_TYPE_RGB:
      case PNG_COLOR_TYPE_RGB_ALPHA:
        // Keeps the high byte of each sample: in 16-bit RGBA, a pixel takes 8 bytes and blue,
        // channel 2, comes from byte 5.
        for (int ch = 0; ch < channels; ++ch)
          out[ch] = in[ch * sampleBytes + high];
        if (channels == 3)
          out[3] = alpha;
        break;
      default:
        if (in[0] >= paletteSize)
          png_longjmp(state.png, 1);
        out[0] = palette[in[0]].red;
        out[1] = palette[in[0]].green;
        out[2] = palette[in[0]].blue;
        out[3] = alpha;
        break;
      }
    }
  }
  png_destroy_read_struct(&state.png, &state.info, nullptr);
  state.FreeBuffers();
  return true;
}

// alpha takes precedence: when it is true, RGBA is written and nComponent is ignored. Otherwise a
// negative nComponent gives RGB, and 0 to 3 gives that one channel as grey.
bool CBitmapIO::SavePNG(CFile& file, bool alpha, int nComponent) {
  ENGINE_ASSERT(nComponent <= 3);
  if (!m_pImage || m_Width <= 0 || m_Height <= 0)
    return false;
  int channels = alpha ? 4 : nComponent < 0 ? 3 : 1;
  int colourType = alpha            ? PNG_COLOR_TYPE_RGB_ALPHA
                   : nComponent < 0 ? PNG_COLOR_TYPE_RGB
                                    : PNG_COLOR_TYPE_GRAY;

  CPngState state;
  size_t rowBytes = static_cast<size_t>(m_Width) * channels;
  // The rows are packed into a separate copy before libpng is started, so failures up to that
  // point only have these two buffers to free.
  state.pixels = static_cast<unsigned char*>(std::malloc(rowBytes * static_cast<size_t>(m_Height)));
  state.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<size_t>(m_Height)));
  if (!state.pixels || !state.rows) {
    state.FreeBuffers();
    return false;
  }
  for (int y = 0; y < m_Height; ++y) {
    state.rows[y] = state.pixels + rowBytes * static_cast<size_t>(y);
    const unsigned char* in = m_pImage + static_cast<size_t>(y) * m_Width * 4;
    unsigned char* out = state.rows[y];
    for (int x = 0; x < m_Width; ++x, in += 4, out += channels) {
      // With 3 channels the copy takes the first three bytes of each RGBA pixel and leaves out
      // alpha.
      if (channels == 1)
        out[0] = in[nComponent];
      else
        std::memcpy(out, in, static_cast<size_t>(channels));
    }
  }

  state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!state.png) {
    state.FreeBuffers();
    return false;
  }
  state.info = png_create_info_struct(state.png);
  // A failed write jumps here from PngWrite. The image is untouched, but bytes already written
  // stay in the file.
  if (!state.info || setjmp(png_jmpbuf(state.png))) {
    png_destroy_write_struct(&state.png, &state.info);
    state.FreeBuffers();
    return false;
  }
  png_set_write_fn(state.png, &file, PngWrite, PngFlush);
  png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(m_Width), static_cast<png_uint_32>(m_Height),
               8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(state.png, state.info);
  png_set_swap(state.png);
  png_write_image(state.png, state.rows);
  // Writes the closing chunk and can still fail, so the structs and buffers are released only
  // after it.
  png_write_end(state.png, nullptr);
  png_destroy_write_struct(&state.png, &state.info);
  state.FreeBuffers();
  return true;
}
