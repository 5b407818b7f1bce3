/*
 * Holds the format-independent half of the image class: the lifetime of the pixel block, the two
 * byte streams, the signature check and the dispatch to the codecs. The FILE* and memory overloads
 * wrap their argument in a stream object on the stack and forward to the CFile overload, so a
 * codec deals with one interface. Load runs Detect first, which rewinds after matching a signature
 * but leaves a TGA stream behind its 18-byte header, then passes the stream to the matching
 * reader. Saves to memory collect bytes in a growing CMemoryFile and detach its block only when
 * the writer succeeds.
 */
#include "BitmapIO.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "BitmapIOInternal.h"
#include "Engine/MemoryBlock.h"

using namespace BitmapIOInternal;

// g_Formats must equal the number of rows. A spare slot would be zero-filled, and its null
// extension would reach strcmp in GetFormatByExtension.
const CBitmapIO::CFormatEntry CBitmapIO::g_FormatList[CBitmapIO::g_Formats] = {
    {FORMAT_PSD, "psd"},  {FORMAT_PNG, "png"}, {FORMAT_TGA, "tga"},
    {FORMAT_JPEG, "jpg"}, {FORMAT_J2K, "j2k"}, {FORMAT_DDS, "dds"},
};

CBitmapIO::CBitmapIO() : m_Width(0), m_Height(0), m_pImage(nullptr) {}

CBitmapIO::~CBitmapIO() {
  Free();
}

// Works on an image that is already empty, since delete[] of null does nothing; failure paths rely
// on that.
void CBitmapIO::Free() {
  delete[] m_pImage;
  m_pImage = nullptr;
  m_Width = 0;
  m_Height = 0;
}

// The old pixels go before the new size is checked, so a refused size or a failed allocation
// leaves the image empty. On success the block is uninitialised, and the calling reader has to
// fill every pixel.
bool CBitmapIO::Allocate(int width, int height) {
  Free();
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
    return false;
  // At the limit of 16384 x 16384 this asks for 2^30 bytes; nothrow turns a failure into a null
  // pointer instead of an exception.
  m_pImage = new (std::nothrow) unsigned char[static_cast<size_t>(width) * static_cast<size_t>(height) * 4];
  if (!m_pImage)
    return false;
  m_Width = width;
  m_Height = height;
  return true;
}

// ---- files ----

long CBitmapIO::CStdioFile::Read(void* buffer, long size) {
  // A negative size must not reach the cast, where it would become a huge unsigned count.
  return size > 0 ? static_cast<long>(std::fread(buffer, 1, static_cast<size_t>(size), m_pFile)) : 0;
}

long CBitmapIO::CStdioFile::Write(void* buffer, long size) {
  return size > 0 ? static_cast<long>(std::fwrite(buffer, 1, static_cast<size_t>(size), m_pFile)) : 0;
}

long CBitmapIO::CStdioFile::GetSize() {
  // The position is saved and restored, so the size can be asked for in the middle of a read. A
  // failing ftell makes the result -1, which Remaining treats as nothing left.
  long position = std::ftell(m_pFile);
  std::fseek(m_pFile, 0, SEEK_END);
  long size = std::ftell(m_pFile);
  std::fseek(m_pFile, position, SEEK_SET);
  return size;
}

long CBitmapIO::CStdioFile::Seek(long offset, int origin) {
  // Gives fseek's status, 0 on success, while CMemoryFile::Seek gives the new position. Code
  // working on a CFile learns the position from Tell.
  return std::fseek(m_pFile, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
}

long CBitmapIO::CStdioFile::Tell() {
  return std::ftell(m_pFile);
}

CBitmapIO::CMemoryFile::CMemoryFile()
    : m_pData(nullptr), m_nLength(0), m_nCapacity(0), m_nPosition(0), m_bOwnsData(true) {}

// The const_cast holds only because m_bOwnsData is false: Write then refuses and the destructor
// leaves the caller's block alone. A negative size gives an empty view.
CBitmapIO::CMemoryFile::CMemoryFile(const void* data, long size)
    : m_pData(static_cast<unsigned char*>(const_cast<void*>(data))), m_nLength(size > 0 ? size : 0),
      m_nCapacity(size > 0 ? size : 0), m_nPosition(0), m_bOwnsData(false) {}

CBitmapIO::CMemoryFile::~CMemoryFile() {
  if (m_bOwnsData)
    std::free(m_pData);
}

long CBitmapIO::CMemoryFile::Read(void* buffer, long size) {
  return Engine::MemoryBlock::ReadAt(m_pData, m_nLength, m_nPosition, buffer, size);
}

long CBitmapIO::CMemoryFile::Write(void* buffer, long size) {
  // A view of caller memory is read-only.
  if (!m_bOwnsData || size <= 0 || m_nPosition < 0)
    return 0;
  long end = m_nPosition + size;
  if (end > m_nCapacity) {
    // Capacity starts at 128 and doubles until it covers the write: with 128 bytes held, 200 bytes
    // written at position 100 end at 300, so the capacity goes 128, 256, 512.
    long capacity = m_nCapacity > 0 ? m_nCapacity : 128;
    while (capacity < end)
      capacity *= 2;
    // realloc keeps the old block on failure, so the result goes into a separate pointer and the
    // bytes written so far stay owned.
    auto* grown = static_cast<unsigned char*>(std::realloc(m_pData, static_cast<size_t>(capacity)));
    if (!grown)
      return 0;
    m_pData = grown;
    m_nCapacity = capacity;
  }
  Engine::MemoryBlock::WriteAt(m_pData, m_nLength, m_nPosition, buffer, size);
  return size;
}

long CBitmapIO::CMemoryFile::Seek(long offset, int origin) {
  m_nPosition = Engine::MemoryBlock::SeekPosition(m_nPosition, m_nLength, offset, origin);
  return m_nPosition;
}

// Gives null and size 0 for a view or when nothing was written. After a hand-over the object is an
// empty owner and can be written again, since realloc of null allocates.
unsigned char* CBitmapIO::CMemoryFile::Detach(long& size) {
  size = 0;
  if (!m_bOwnsData || m_nLength == 0)
    return nullptr;
  unsigned char* block = static_cast<unsigned char*>(std::realloc(m_pData, static_cast<size_t>(m_nLength)));
  // A failed shrink leaves the original block valid, so it is handed out with its spare capacity.
  if (!block)
    block = m_pData;
  size = m_nLength;
  m_pData = nullptr;
  m_nLength = m_nCapacity = m_nPosition = 0;
  return block;
}

// ---- format detection ----

CBitmapIO::EFormats CBitmapIO::Detect(CFile& file, unsigned char* tgaHeader) {
  long start = file.Tell();
  unsigned char m1[4], m2[4];
  if (file.Read(m1, 4) != 4 || file.Read(m2, 4) != 4) {
    file.Seek(start, 0);
    return FORMAT_UNKNOWN;
  }
  // The signature readers start from the first byte of the file, so the stream goes back before
  // any match is returned.
  file.Seek(start, 0);
  if (std::memcmp(m1, "DDS ", 4) == 0)
    return FORMAT_DDS;
  static const unsigned char png[4] = {0x89, 0x50, 0x4E, 0x47};
  if (std::memcmp(m1, png, 4) == 0)
    return FORMAT_PNG;
  if (std::memcmp(m1, "8BPS", 4) == 0)
    return FORMAT_PSD;
  static const unsigned char jfif[4] = {0xFF, 0xD8, 0xFF, 0xE0};
  if (std::memcmp(m1, jfif, 4) == 0)
    return FORMAT_JPEG;
  // A JPEG 2000 file opens with a box whose first four bytes are its length, so the type to
  // compare is in the second group.
  if (std::memcmp(m2, "jP  ", 4) == 0)
    return FORMAT_J2K;

  // TGA has no leading signature, so it is tried last and accepted on a plausible depth and size
  // alone.
  unsigned char header[18];
  if (file.Read(header, 18) != 18)
    return FORMAT_UNKNOWN;
  int depth = header[16];
  // The signed cast turns sizes above 32767 negative, and the test below refuses them: 0x8000
  // becomes -32768.
  int width = static_cast<int16_t>(LE16(header + 12));
  int height = static_cast<int16_t>(LE16(header + 14));
  if ((depth == 8 || depth == 16 || depth == 24 || depth == 32) && width > 0 && height > 0) {
    // The stream stays behind the header here, so the caller that wants the pixels gets the header
    // as a copy.
    if (tgaHeader)
      std::memcpy(tgaHeader, header, 18);
    return FORMAT_TGA;
  }
  file.Seek(start, 0);
  return FORMAT_UNKNOWN;
}

CBitmapIO::EFormats CBitmapIO::DetermineFormat(CFile& file) {
  return Detect(file, nullptr);
}

CBitmapIO::EFormats CBitmapIO::DetermineFormat(FILE* file) {
  CStdioFile stdio(file);
  return DetermineFormat(stdio);
}

CBitmapIO::EFormats CBitmapIO::DetermineFormat(const void* data, long size) {
  CMemoryFile memory(data, size);
  return DetermineFormat(memory);
}

// ---- loading ----

bool CBitmapIO::Load(CFile& file, unsigned char alpha, bool alphaOnly, int component) {
  // Filled only when Detect returns FORMAT_TGA, the one case that reads it.
  unsigned char tgaHeader[18];
  switch (Detect(file, tgaHeader)) {
  case FORMAT_TGA:
    return LoadTGA(file, tgaHeader, alpha);
  case FORMAT_PSD:
    return LoadPSD(file, alpha);
  case FORMAT_DDS:
    return LoadDDS(file);
  case FORMAT_JPEG:
    return LoadJPEG(file, alpha, alphaOnly, component);
  case FORMAT_PNG:
    return LoadPNG(file, alpha, alphaOnly);
  // J2K is recognised but has no reader here, so it ends up with the unknown formats. The current
  // image is kept in this case.
  default:
    return false;
  }
}

bool CBitmapIO::Load(FILE* file, unsigned char alpha, bool alphaOnly, int component) {
  CStdioFile stdio(file);
  return Load(stdio, alpha, alphaOnly, component);
}

bool CBitmapIO::Load(const void* data, long size, unsigned char alpha, bool alphaOnly, int component) {
  CMemoryFile memory(data, size);
  return Load(memory, alpha, alphaOnly, component);
}

// The result points at a string literal and must not be freed; a format outside the table gives
// null.
const char* CBitmapIO::GetFormatExtension(EFormats format) {
  for (const CFormatEntry& entry : g_FormatList)
    if (entry.m_Format == format)
      return entry.m_pExtension;
  return nullptr;
}

// The match is exact and case-sensitive, without a dot: "jpg" is found, while "JPG", ".jpg" and
// "jpeg" give FORMAT_UNKNOWN.
CBitmapIO::EFormats CBitmapIO::GetFormatByExtension(const char* extension) {
  if (!extension)
    return FORMAT_UNKNOWN;
  for (const CFormatEntry& entry : g_FormatList)
    if (std::strcmp(entry.m_pExtension, extension) == 0)
      return entry.m_Format;
  return FORMAT_UNKNOWN;
}

// ---- saving ----

bool CBitmapIO::Save(CFile& file, const CSaveOptions& options) {
  switch (options.m_Format) {
  case FORMAT_JPEG:
    return SaveJPEG(file, options.m_nJPEGQuality, options.m_nComponent);
  case FORMAT_TGA:
    return SaveTGA(file);
  case FORMAT_DDS:
    return SaveDDS(file, options.m_DDSFormat);
  case FORMAT_PNG:
    // For PNG the component is just an alpha switch: 0 writes RGB and any other value, -1
    // included, writes RGBA. The JPEG case above uses the same field to pick a channel.
    return SavePNG(file, options.m_nComponent != 0, -1);
  default:
    return false;
  }
}

// The outputs are cleared first, so a failure leaves null and 0, and the local stream frees
// whatever was partly written. A writer that reports success without writing a byte also ends in
// false, because Detach then returns null.
template <class F> bool CBitmapIO::SaveToMemory(unsigned char*& data, long& size, F save) {
  data = nullptr;
  size = 0;
  CMemoryFile memory;
  if (!save(memory))
    return false;
  data = memory.Detach(size);
  return data != nullptr;
}

bool CBitmapIO::SaveTGA(FILE* file) {
  CStdioFile stdio(file);
  return SaveTGA(stdio);
}
bool CBitmapIO::SaveTGA(unsigned char*& data, long& size) {
  return SaveToMemory(data, size, [this](CFile& f) { return SaveTGA(f); });
}
bool CBitmapIO::SaveJPEG(FILE* file, int quality, int component) {
  CStdioFile stdio(file);
  return SaveJPEG(stdio, quality, component);
}
bool CBitmapIO::SaveJPEG(unsigned char*& data, long& size, int quality, int component) {
  return SaveToMemory(data, size, [&](CFile& f) { return SaveJPEG(f, quality, component); });
}
bool CBitmapIO::SavePNG(FILE* file, bool alpha, int component) {
  CStdioFile stdio(file);
  return SavePNG(stdio, alpha, component);
}
bool CBitmapIO::SavePNG(unsigned char*& data, long& size, bool alpha, int component) {
  return SaveToMemory(data, size, [&](CFile& f) { return SavePNG(f, alpha, component); });
}
bool CBitmapIO::SaveDDS(FILE* file, EDDSFormat format) {
  CStdioFile stdio(file);
  return SaveDDS(stdio, format);
}
bool CBitmapIO::SaveDDS(unsigned char*& data, long& size, EDDSFormat format) {
  return SaveToMemory(data, size, [&](CFile& f) { return SaveDDS(f, format); });
}
