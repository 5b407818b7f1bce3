/*
 * Encodes an image as JPEG through libjpeg and writes the result to a stream in one piece.
 * SetupCompressionInfo must run before WriteImage, because it stores the size and component count
 * that the row buffer and the compression loop rely on. Both use the single compression record in
 * m_state, so two encodes must not overlap. libjpeg errors travel by longjmp to the helper that
 * made the call, come back as false, and are turned into exceptions only outside the jump region.
 */
#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageFormatEncoderJpeg.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Stream.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace tsr::impl {

// The compression record followed by its error manager. libjpeg errors jump
// back to the call that started the work; no C++ object lives across it.
struct ImageFormatEncoderJpeg::JpegState {
  jpeg_compress_struct info;
  struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
  } error;
};

namespace {

using JpegState = ImageFormatEncoderJpeg::JpegState;

// Replaces the default libjpeg handler, which would end the process. The cast is valid because
// manager is the first member of ErrorManager, so both share an address. The text is formatted
// before the jump so that ThrowJpegError can still read it.
void ErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegState::ErrorManager*>(info->err);
  error->message[0] = 0;
  error->manager.format_message(info, error->message);
  std::longjmp(error->jump, 1);
}

// Whole libjpeg runs, kept free of C++ objects because of the jump.
bool JpegLibInit(JpegState* state) {
  // The error manager has to be in place before jpeg_create_compress, which may already report an
  // error. jpeg_std_error fills in all handlers, so error_exit is replaced after it.
  state->info.err = jpeg_std_error(&state->error.manager);
  state->error.manager.error_exit = ErrorExit;
  state->error.manager.addon_message_table = nullptr;
  state->error.manager.first_addon_message = 0;
  state->error.manager.last_addon_message = 0;
  if (setjmp(state->error.jump))
    return false;
  jpeg_create_compress(&state->info);
  state->info.in_color_space = JCS_RGB;
  state->info.input_components = 3;
  jpeg_set_defaults(&state->info);
  return true;
}

bool Setup(JpegState* state, int width, int height, int components, int quality) {
  // Each helper arms the jump for itself, since jumping into a function that has already returned
  // is undefined. Aborting puts the record back to idle, so the next encode can use it again.
  if (setjmp(state->error.jump)) {
    jpeg_abort_compress(&state->info);
    return false;
  }
  state->info.image_width = static_cast<JDIMENSION>(width);
  state->info.image_height = static_cast<JDIMENSION>(height);
  state->info.input_components = components;
  state->info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so they are set after it. They also reset the quality,
  // which is why an explicit quality follows; a negative one keeps the default.
  jpeg_set_defaults(&state->info);
  if (quality >= 0)
    jpeg_set_quality(&state->info, quality, TRUE);
  return true;
}

// Writes one row in the layout promised to libjpeg: one byte per pixel for the luminance types,
// three for the others. Alpha is dropped, not blended.
void ConvertRow(const Image* image, int y, uint8_t* row) {
  const int width = image->GetWidth();
  const uint8_t* in = image->GetPixels(PointT<int>(0, y));
  switch (image->GetPixelType()) {
  case e_PixelType_RGBA8:
  case e_PixelType_RGBX8:
    for (int x = 0; x < width; ++x, in += 4, row += 3) {
      row[0] = in[0];
      row[1] = in[1];
      row[2] = in[2];
    }
    break;
  case e_PixelType_LuminanceAlpha:
    for (int x = 0; x < width; ++x, in += 2)
      *row++ = in[0];
    break;
  case e_PixelType_RGB8:
    std::memcpy(row, in, static_cast<std::size_t>(width) * 3);
    break;
  case e_PixelType_Luminance:
    std::memcpy(row, in, static_cast<std::size_t>(width));
    break;
  // SetupCompressionInfo rejects other types, so just these two packed formats arrive here.
  default: { // RGBA4, RGB565
    const int size = Image::GetPixelSize(image->GetPixelType());
    for (int x = 0; x < width; ++x, in += size, row += 3) {
      const Color c = PixelColor(in, image->GetPixelType());
      row[0] = c.r;
      row[1] = c.g;
      row[2] = c.b;
    }
    break;
  }
  }
}

bool Compress(JpegState* state, const Image* image, uint8_t* row, unsigned char** out,
              unsigned long* outSize) {
  if (setjmp(state->error.jump)) {
    jpeg_abort_compress(&state->info);
    return false;
  }
  jpeg_mem_dest(&state->info, out, outSize);
  jpeg_start_compress(&state->info, TRUE);
  // jpeg_write_scanlines advances next_scanline, which ends the loop and also names the source
  // row.
  while (state->info.next_scanline < state->info.image_height) {
    ConvertRow(image, static_cast<int>(state->info.next_scanline), row);
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&state->info, rows, 1);
  }
  jpeg_finish_compress(&state->info);
  return true;
}

[[noreturn]] void ThrowJpegError(const JpegState& state) {
  throw Exception(CharConv::AToW(state.error.message));
}

} // namespace

TSR_DEFINE_SINGLETON_INSTANCE(ImageFormatEncoderJpeg)

ImageFormatEncoderJpeg::ImageFormatEncoderJpeg() : m_state(new JpegState()) {
  if (!JpegLibInit(m_state.get()))
    ThrowJpegError(*m_state);
}

ImageFormatEncoderJpeg::~ImageFormatEncoderJpeg() {
  jpeg_destroy_compress(&m_state->info);
}

void ImageFormatEncoderJpeg::WriteImageToStream(OutputStream& stream, const Image& image, int quality) {
  SetupCompressionInfo(image, quality);
  WriteImage(stream, image);
}

void ImageFormatEncoderJpeg::SetupCompressionInfo(const Image& image, int quality) {
  int components = 3;
  switch (image.GetPixelType()) {
  case e_PixelType_Luminance:
  case e_PixelType_LuminanceAlpha:
    components = 1;
    break;
  case e_PixelType_RGBA8:
  case e_PixelType_RGBX8:
  case e_PixelType_RGBA4:
  case e_PixelType_RGB8:
  case e_PixelType_RGB565:
    break;
  default:
    ExceptionStream() << L"Image format not supported." << ExceptionEnd;
  }
  // Images whose buffer does not hold their pixels are not read.
  if (image.GetWidth() > 0 && image.GetHeight() > 0 &&
      image.GetPixelsBufferSize() < static_cast<std::size_t>(image.GetPitch()) * image.GetHeight())
    ExceptionStream() << L"Image format not supported." << ExceptionEnd;
  if (!Setup(m_state.get(), image.GetWidth(), image.GetHeight(), components, quality))
    ThrowJpegError(*m_state);
}

void ImageFormatEncoderJpeg::WriteImage(OutputStream& stream, const Image& image) {
  // The vector lives here and not in Compress, so a jump cannot skip its destructor. The extra
  // byte keeps the buffer from being empty; 100 RGB pixels need 300 bytes and get 301.
  std::vector<uint8_t> row(static_cast<std::size_t>(image.GetWidth()) * m_state->info.input_components + 1);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool done = Compress(m_state.get(), &image, row.data(), &buffer, &size);
  if (!done) {
    std::free(buffer);
    ThrowJpegError(*m_state);
  }
  // The encoded buffer is a plain C allocation, so it must be freed by hand when the stream
  // throws.
  try {
    if (size > 0)
      stream.Write(buffer, static_cast<uint32_t>(size));
  } catch (...) {
    std::free(buffer);
    throw;
  }
  std::free(buffer);
}

} // namespace tsr::impl
