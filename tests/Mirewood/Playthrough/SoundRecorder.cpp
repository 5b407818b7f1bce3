// gcc 12 warns inside <regex>'s own automaton (a false maybe-uninitialized).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "Mirewood/Playthrough/SoundRecorder.h"

#include <regex>

namespace playthrough {

// Replace puts this recorder in as the current library and hands back the one it displaced. That
// one is kept as the target for forwarded calls and for the destructor.
SoundRecorder::SoundRecorder(std::set<std::string> music)
    : m_real(tsr::SonoLibrary::Replace(this)), m_musicNames(std::move(music)) {}

SoundRecorder::~SoundRecorder() {
  // Recorders must go in the reverse order of their making, since each puts back the library it
  // found.
  tsr::SonoLibrary::Replace(m_real);
}

std::set<std::string> SoundRecorder::MusicOf(const std::string& projectXml) {
  // The player type must directly follow the name, and its closing tag keeps a plain "Arrangement"
  // from matching.
  static const std::regex c_Clip(
      "<PropertySet>\\s*<Name>([^<]*)</Name>\\s*<PlayerType>ArrangementClip</PlayerType>");
  std::set<std::string> names;
  for (std::sregex_iterator it(projectXml.begin(), projectXml.end(), c_Clip), end; it != end; ++it)
    names.insert((*it)[1].str());
  return names;
}

std::set<std::string> SoundRecorder::SoundsOf(const std::string& projectXml) {
  static const std::regex c_Sound("<PropertySet>\\s*<Name>([^<]*)</Name>");
  std::set<std::string> names;
  for (std::sregex_iterator it(projectXml.begin(), projectXml.end(), c_Sound), end; it != end; ++it)
    names.insert((*it)[1].str());
  return names;
}

std::set<std::string> SoundRecorder::Unknown(const std::set<std::string>& sounds) const {
  std::set<std::string> unknown;
  for (const Heard& heard : m_heard) {
    const std::string& e = heard.event;
    // rfind from position 0 is a prefix test. "Stop Sfx" matches, while "Stopper" lacks the space
    // and is looked up as a sound.
    const bool stops = e.rfind("Stop ", 0) == 0 || e.rfind("stop_", 0) == 0 ||
                       (e.size() > 5 && e.compare(e.size() - 5, 5, " Stop") == 0);
    if (!stops && e != "Pause" && e != "Unpause" && !sounds.count(e))
      unknown.insert(e);
  }
  return unknown;
}

void SoundRecorder::Init(const std::string& dataFolder, void* window) {
  // Only the current music is forgotten at a start; the list of events heard runs on.
  m_music = Heard();
  m_real->Init(dataFolder, window);
}

void SoundRecorder::Event(const std::string& name, uint32_t count, const double* values) {
  // The location is read before the event is forwarded.
  m_heard.push_back({name, where ? where() : std::wstring()});
  if (m_musicNames.count(name))
    m_music = m_heard.back();
  m_real->Event(name, count, values);
}

void SoundRecorder::Shutdown() {
  m_music = Heard();
  m_real->Shutdown();
}

} // namespace playthrough
