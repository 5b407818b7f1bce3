#pragma once
// Doubles of the sound tests: a recording audio library, a window whose
// activity can be switched, and the debug log in a temporary folder.
#include "Support/RenderTestDoubles.h"
#include "Support/TestSupport.h"

#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Sound/SonoLibrary.h>
#include <Tessera/Sound/SonoSoundEngine.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace soundtest {

inline void Wait(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

struct Call {
  std::string what; // "init", "shutdown" or the event's name
  std::vector<double> values;
};

class RecordingLibrary : public tsr::SonoLibrary {
public:
  void Init(const std::string& folder, void*) override {
    calls.push_back({"init:" + folder, {}});
    if (initThread == std::thread::id())
      initThread = std::this_thread::get_id();
  }
  void Event(const std::string& name, uint32_t count, const double* values) override {
    calls.push_back({name, std::vector<double>(values, values + count)});
  }
  void Shutdown() override { calls.push_back({"shutdown", {}}); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Call& call : calls)
      names.push_back(call.what);
    return names;
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const Call& call : calls)
      n += call.what == what;
    return n;
  }
  std::vector<Call> calls;
  std::thread::id initThread; // of the first init
};

class SwitchableWindow : public rendertest::FakeWindow {
public:
  bool IsActive() const override { return active; }
  void SetActive(bool value) {
    active = value;
    Signal(&tsr::WindowEventSink::OnWindowActivityChanged, static_cast<tsr::Window&>(*this));
  }
  bool active = true;
};

// Fresh framework services, the log in a temporary folder, and the
// recording library in place of the real one while the test runs.
class SoundFixture : public testing::Test {
protected:
  void SetUp() override {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/appdata");
    tsr::DebugLog::Instance().Enable(true);
    tsr::SonoLibrary::Replace(&library);
    window = new SwitchableWindow;
  }
  void TearDown() override {
    window = nullptr;
    tsr::SonoLibrary::Replace(nullptr);
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }
  std::string SoundLog() {
    tsr::DebugLog::Instance().CloseStreams();
    return mwtest::ReadFile(m_temp.File("appdata/ProgramLog/Current/sound-debug.log"));
  }

  mwtest::TempDir m_temp;
  RecordingLibrary library;
  tsr::RefCounterPtr<SwitchableWindow> window;
};

// The real audio library on the demo project of the assembled data folder.
class SonoAudioLibrary : public SoundFixture {
protected:
  void SetUp() override {
    SoundFixture::SetUp();
    tsr::SonoLibrary::Replace(nullptr);
    const char* binary = std::getenv("MW_BINARY_DIR");
    ASSERT_NE(nullptr, binary);
    data = std::string(binary) + "/data";
    ASSERT_TRUE(mwtest::FileExists(data + "/Demo.SNO")) << "the demo sound project is not built";
    for (const char* name : {"ALSOFT_CONF", "ALSOFT_DRIVERS"}) {
      const char* value = std::getenv(name);
      saved.emplace_back(name, value ? value : "");
    }
  }
  void TearDown() override {
    for (const auto& entry : saved)
      setenv(entry.first.c_str(), entry.second.c_str(), 1);
    SoundFixture::TearDown();
  }
  // openal-soft writes what it plays to a wave file (16-bit stereo).
  std::string UseWaveOutput() {
    const std::string wave = m_temp.File("out.wav");
    mwtest::UseWaveOutput(m_temp.File("alsoft.conf"), wave);
    return wave;
  }

  std::string data;
  std::vector<std::pair<std::string, std::string>> saved;
};

} // namespace soundtest
