#pragma once
// The audio library as the playthrough hears it: every event goes on to the
// real library and is noted with the location shown when it was sent.
#include <Tessera/Sound/SonoLibrary.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace playthrough {

class SoundRecorder : public tsr::SonoLibrary {
public:
  struct Heard {
    std::string event;
    std::wstring location;
  };

  // The music events are the names of the project's looping music clips.
  explicit SoundRecorder(std::set<std::string> music);
  ~SoundRecorder();
  SoundRecorder(const SoundRecorder&) = delete;
  SoundRecorder& operator=(const SoundRecorder&) = delete;

  // The names of the arrangement clips of a sound project description.
  static std::set<std::string> MusicOf(const std::string& projectXml);
  // The names of all its sounds, which events name.
  static std::set<std::string> SoundsOf(const std::string& projectXml);
  // The events heard that name no sound of the project, each once; the
  // library's pause and the stop events, which end what they name, aside.
  std::set<std::string> Unknown(const std::set<std::string>& sounds) const;

  void Init(const std::string& dataFolder, void* window) override;
  void Event(const std::string& name, uint32_t count, const double* values) override;
  void Shutdown() override;

  // The location shown while an event is sent; empty outside play.
  std::function<std::wstring()> where;
  // The last music started since the library was started; empty when none.
  const Heard& GetMusic() const { return m_music; }
  const std::vector<Heard>& GetHeard() const { return m_heard; }

private:
  tsr::SonoLibrary* m_real;
  std::set<std::string> m_musicNames;
  Heard m_music;
  std::vector<Heard> m_heard;
};

} // namespace playthrough
