/*
 * Loads images by picking a decoder from the file extension and letting it fill the image.
 * LoadImageFromFile only opens a stream and forwards it, so both entry points share the lookup,
 * naming, timing and logging in LoadImageFromStream. The time of successful loads adds up in
 * m_loadingTime and is logged when the loader is destroyed.
 */
#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageFormatDecoderBMP.h>
#include <Tessera/Imaging/ImageFormatDecoderPGF.h>
#include <Tessera/Imaging/ImageFormatDecoderPVR.h>
#include <Tessera/Imaging/ImageFormatDecoderSTBI.h>
#include <Tessera/Imaging/ImageLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FilePath.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Stream.h>
#include <Tessera/Nucleus/Timer.h>

#include <iomanip>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(ImageLoader)

ImageLoader::ImageLoader() {
  // The log is made first so that it outlives the loader's closing record.
  DebugLog::Instance();
  // The list holds plain pointers to singletons and owns nothing. FindDecoder takes the first
  // match, so this order decides if two decoders accept the same extension.
  m_decoders.push_back(&impl::ImageFormatDecoderSTBI::Instance());
  m_decoders.push_back(&impl::ImageFormatDecoderPGF::Instance());
  m_decoders.push_back(&impl::ImageFormatDecoderBMP::Instance());
  m_decoders.push_back(&impl::ImageFormatDecoderPVR::Instance());
}

ImageLoader::~ImageLoader() {
  LogStream(e_LogRecord_Info) << L"ImageLoader loading time: " << std::fixed << std::setprecision(2)
                              << m_loadingTime << L" s.";
}

const impl::ImageFormatDecoder& ImageLoader::FindDecoder(const std::wstring& name) const {
  std::wstring fileName;
  // The directory is split off first, so a dot in a folder name is not taken for the start of an
  // extension.
  FilePath::SplitPath(name, nullptr, &fileName);
  std::wstring extension;
  FilePath::SplitName(fileName, nullptr, &extension);
  if (extension.empty())
    ExceptionStream() << L"Image files without extensions are not supported. File name: " << name
                      << ExceptionEnd;
  // Decoders compare against lower-case names, so PNG and png find the same one.
  const std::wstring lower = CharConv::ToLower(extension);
  for (const impl::ImageFormatDecoder* decoder : m_decoders) {
    if (decoder->IsFormatSupported(lower))
      return *decoder;
  }
  ExceptionStream() << L"No decoder for image format \"" << extension << L"\"." << ExceptionEnd;
}

void ImageLoader::LoadImageFromStream(InputStream& stream, Image& image) const {
  Timer timer;
  const std::wstring name = stream.GetName();
  // The stream's name alone selects the decoder; the content is not probed. If decoding throws,
  // the image name, the time total and the log stay untouched.
  FindDecoder(name).ReadImageFromStream(stream, image);
  std::wstring fileName;
  FilePath::SplitPath(name, nullptr, &fileName);
  image.SetImageName(fileName);
  m_loadingTime += static_cast<float>(timer.GetElapsedTime());
  LogStream(e_LogRecord_Info) << L"Image loaded: " << fileName;
}

void ImageLoader::LoadImageFromFile(const std::wstring& path, Image& image) const {
  RefCounterPtr<InputRandomAccessStream> stream;
  FileSystem::Instance().OpenInputFileStream(path, stream);
  LoadImageFromStream(*stream, image);
}

} // namespace tsr
