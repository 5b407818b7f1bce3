/*
 * Routes sound library calls through a replaceable object. Current returns the active one, which
 * by default forwards to the Sono API, and Replace swaps it without taking ownership.
 */
#include <Tessera/Sound/SonoLibrary.h>

#include <SonoApi.h>

namespace tsr {

namespace {

class SharedSonoLibrary : public SonoLibrary {
public:
  void Init(const std::string& dataFolder, void* window) override { SonoInit(dataFolder.c_str(), window); }
  void Event(const std::string& name, uint32_t count, const double* values) override {
    SonoEventV(name.c_str(), count, values);
  }
  void Shutdown() override { SonoShutdown(); }
  uint64_t HeldSampleBytes() const override { return SonoHeldSampleBytes(); }
  std::vector<std::string> TakeReports() override {
    std::vector<std::string> reports;
    // A lambda without captures converts to a plain function pointer, so the vector travels
    // through the context argument and each text is copied into it.
    SonoTakeReports([](const char* text,
                       void* context) { static_cast<std::vector<std::string>*>(context)->push_back(text); },
                    &reports);
    return reports;
  }
};

SharedSonoLibrary s_sharedLibrary;
SonoLibrary* s_library = &s_sharedLibrary;

} // namespace

SonoLibrary& SonoLibrary::Current() {
  return *s_library;
}

SonoLibrary* SonoLibrary::Replace(SonoLibrary* library) {
  SonoLibrary* previous = s_library;
  // Null brings the built-in object back.
  s_library = library ? library : &s_sharedLibrary;
  return previous;
}

} // namespace tsr
