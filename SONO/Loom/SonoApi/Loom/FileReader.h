#pragma once
#include <memory>

#include "AutoFile.h"
#include "LoomString.h"
#include "Reader.h"

namespace Loom {

// Reader over a stdio file.
class cFileReader : public cIReader, public cISeek {
public:
  cFileReader(const cString& path, const cString& mode);
  ~cFileReader() override;

  int OpenReader() override;
  int CloseReader() override;
  int Read(void* buffer, uint32_t length, uint32_t& count) override;
  int Seek(uint32_t position, uint32_t* newPosition) override;
  // Not supported (3).
  int GetDataLength(uint32_t& length) override;

  const cString& Path() const { return mPath; }
  bool IsOpen() const { return mFile && *mFile != nullptr; }

protected:
  // Size of the open file in bytes (0 when not open).
  uint64_t FileSize() const;

private:
  cString mPath;
  cString mMode;
  std::unique_ptr<cAutoFile> mFile;
  uint32_t mPosition = 0;
};

} // namespace Loom
