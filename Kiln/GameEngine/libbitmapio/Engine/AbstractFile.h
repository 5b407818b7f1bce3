#pragma once

namespace Engine {

// The byte source and sink of the engine: origins 0 start, 1 current, 2 end.
class CAbstractFile {
public:
  virtual ~CAbstractFile() {}
  virtual long Read(void* buffer, long size) = 0;
  virtual long Write(void* buffer, long size) = 0;
  virtual long Seek(long offset, int origin) = 0;
  virtual long Tell() = 0;
  virtual long GetSize();
  virtual long Skip(long count);
};

} // namespace Engine
