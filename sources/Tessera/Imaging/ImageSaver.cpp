/*
 * Saves images through the encoder chosen by id, either to a given stream or to a file.
 */
#include <Tessera/Imaging/ImageFormatEncoderJpeg.h>
#include <Tessera/Imaging/ImageSaver.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>
#include <Tessera/Nucleus/Stream.h>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(ImageSaver)

impl::ImageFormatEncoder& ImageSaver::FindEncoder(e_ImageEncoderId id) const {
  if (id == e_ImageEncoderId_Jpeg)
    return impl::ImageFormatEncoderJpeg::Instance();
  ExceptionStream() << L"No decoder for image format id=\"" << static_cast<int>(id) << L"\"." << ExceptionEnd;
}

void ImageSaver::SaveImageToStream(OutputStream& stream, const Image& image, e_ImageEncoderId id,
                                   int quality) const {
  FindEncoder(id).WriteImageToStream(stream, image, quality);
}

void ImageSaver::SaveImageToFile(const std::wstring& path, const Image& image, e_ImageEncoderId id) const {
  // Encoding goes to memory first, so if the encoder throws, the output file has not been opened
  // yet.
  RefCounterPtr<MemoryOutputStream> encoded = new MemoryOutputStream(path);
  // A quality of -1 leaves the JPEG encoder at its default, because it applies only values from 0
  // up.
  SaveImageToStream(*encoded, image, id, -1);
  RefCounterPtr<OutputRandomAccessStream> file;
  FileSystem::Instance().OpenOutputFileStream(path, true, file);
  file->WriteBytes(encoded->GetData());
}

} // namespace tsr
