#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tsr {

// The audio library's C interface as the sound engine calls it. The real
// library is used unless a test puts its own in place.
class SonoLibrary {
public:
  virtual void Init(const std::string& dataFolder, void* window) = 0;
  virtual void Event(const std::string& name, uint32_t count, const double* values) = 0;
  virtual void Shutdown() = 0;
  // Bytes of decoded samples the library holds in memory.
  virtual uint64_t HeldSampleBytes() const { return 0; }
  // The failures the library reported since the last call, oldest first.
  virtual std::vector<std::string> TakeReports() { return {}; }

  static SonoLibrary& Current();
  // Null puts the real library back. Returns the one that was in place.
  static SonoLibrary* Replace(SonoLibrary* library);

protected:
  ~SonoLibrary() = default;
};

} // namespace tsr
