/*
 * Declares an image object that loads and saves several file formats around one block of pixels.
 * Codecs reach their data only through CFile, so a stdio stream and a memory block run through the
 * same code. Load replaces the pixels or, for JPEG and PNG in alpha-only mode, just the alpha of
 * an image already held at the same size; the save methods then work from those pixels. A reader
 * that fails part way may free the image, so after a false from Load the former pixels can be
 * gone.
 */
#pragma once
#include <cstdio>

// Image reader and writer: 32-bit RGBA pixels, top row first.
class CBitmapIO {
public:
  enum EFormats {
    FORMAT_UNKNOWN = 0,
    FORMAT_JPEG = 1,
    FORMAT_J2K = 2,
    FORMAT_TGA = 3,
    FORMAT_DDS = 4,
    FORMAT_PSD = 5,
    FORMAT_PNG = 6,
  };

  enum EDDSFormat { DDS_DXT1 = 0, DDS_DXT2 = 1, DDS_DXT3 = 2, DDS_DXT4 = 3, DDS_DXT5 = 4 };

  // Byte source and sink; Seek origins are 0 start, 1 current, 2 end.
  class CFile {
  public:
    virtual ~CFile() {}
    // Returns the number of bytes transferred; callers take anything below the requested size as a
    // failure or the end of the data.
    virtual long Read(void* buffer, long size) = 0;
    virtual long Write(void* buffer, long size) = 0;
    virtual long GetSize() = 0;
    virtual long Seek(long offset, int origin) = 0;
    virtual long Tell() = 0;
  };

  // A C stdio stream, left open.
  class CStdioFile : public CFile {
  public:
    explicit CStdioFile(FILE* file) : m_pFile(file) {}
    long Read(void* buffer, long size) override;
    long Write(void* buffer, long size) override;
    long GetSize() override;
    long Seek(long offset, int origin) override;
    long Tell() override;

  private:
    // Not owned: the caller must keep the stream open while this object is in use.
    FILE* m_pFile;
  };

  // A read-only view of caller memory, or an owned block that grows with writes.
  class CMemoryFile : public CFile {
  public:
    CMemoryFile();
    CMemoryFile(const void* data, long size);
    ~CMemoryFile() override;
    // A copy of an owning object would free the same block twice.
    CMemoryFile(const CMemoryFile&) = delete;
    CMemoryFile& operator=(const CMemoryFile&) = delete;

    long Read(void* buffer, long size) override;
    long Write(void* buffer, long size) override;
    long GetSize() override { return m_nLength; }
    long Seek(long offset, int origin) override;
    long Tell() override { return m_nPosition; }

    // Hands the owned block to the caller (malloc'ed, shrunk to its length).
    unsigned char* Detach(long& size);

  private:
    unsigned char* m_pData;
    // Bytes in use. GetSize reports this rather than the capacity, and Detach shrinks the block to
    // it.
    long m_nLength;
    long m_nCapacity;
    long m_nPosition;
    // False for a view: Write then returns 0, Detach returns null and the destructor frees
    // nothing.
    bool m_bOwnsData;
  };

  // There are no defaults, so the caller sets the fields Save will read: quality and component for
  // JPEG, the DDS format for DDS, the component for PNG, and the format alone for TGA.
  struct CSaveOptions {
    EFormats m_Format;
    int m_nJPEGQuality;
    EDDSFormat m_DDSFormat;
    int m_nComponent;
  };

  static constexpr int g_Formats = 6;
  struct CFormatEntry {
    EFormats m_Format;
    const char* m_pExtension;
  };
  static const CFormatEntry g_FormatList[g_Formats];

  // Largest width or height accepted from a file.
  static constexpr int kMaxDimension = 16384;

  CBitmapIO();
  ~CBitmapIO();
  CBitmapIO(const CBitmapIO&) = delete;
  CBitmapIO& operator=(const CBitmapIO&) = delete;

  static EFormats DetermineFormat(CFile& file);
  static EFormats DetermineFormat(FILE* file);
  static EFormats DetermineFormat(const void* data, long size);

  // alpha fills the fourth channel where a JPEG or PNG has none of its own. component matters for
  // an alpha-only colour JPEG, where 0 to 2 picks the channel that becomes alpha.
  bool Load(CFile& file, unsigned char alpha = 255, bool alphaOnly = false, int component = 0);
  bool Load(FILE* file, unsigned char alpha = 255, bool alphaOnly = false, int component = 0);
  bool Load(const void* data, long size, unsigned char alpha = 255, bool alphaOnly = false,
            int component = 0);

  static const char* GetFormatExtension(EFormats format);
  static EFormats GetFormatByExtension(const char* extension);

  bool Save(CFile& file, const CSaveOptions& options);

  bool SaveTGA(CFile& file);
  bool SaveTGA(FILE* file);
  // Blocks returned by the memory overloads come from malloc and are released with free, unlike
  // m_pImage, which comes from new[].
  bool SaveTGA(unsigned char*& data, long& size);
  bool SaveJPEG(CFile& file, int quality, int component);
  bool SaveJPEG(FILE* file, int quality, int component);
  bool SaveJPEG(unsigned char*& data, long& size, int quality, int component);
  bool SavePNG(CFile& file, bool alpha, int component);
  bool SavePNG(FILE* file, bool alpha, int component);
  bool SavePNG(unsigned char*& data, long& size, bool alpha, int component);
  bool SaveDDS(CFile& file, EDDSFormat format);
  bool SaveDDS(FILE* file, EDDSFormat format);
  bool SaveDDS(unsigned char*& data, long& size, EDDSFormat format);

  // Drops the pixels: no block, 0 x 0.
  void Free();

  int m_Width;
  int m_Height;
  // Holds m_Width * m_Height * 4 bytes without row padding, so pixel (x, y) starts at (y * m_Width
  // + x) * 4. Null while the image is empty.
  unsigned char* m_pImage;

private:
  static EFormats Detect(CFile& file, unsigned char* tgaHeader);
  bool LoadTGA(CFile& file, const unsigned char* header, unsigned char alpha);
  bool LoadPSD(CFile& file, unsigned char alpha);
  bool LoadDDS(CFile& file);
  bool LoadJPEG(CFile& file, unsigned char alpha, bool alphaOnly, int component);
  bool LoadPNG(CFile& file, unsigned char alpha, bool alphaOnly);
  bool Allocate(int width, int height);

  template <class F> bool SaveToMemory(unsigned char*& data, long& size, F save);
};
