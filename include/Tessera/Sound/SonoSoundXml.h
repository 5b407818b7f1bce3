/*
 * Keeps one sound as two lists of event names, start and stop, and sends them to a
 * SonoSoundEngine. A constructor fills the lists, from a settings node or from two names, and the
 * public member functions after that are const, so several users can share one object. Whether
 * there are stop events decides if the sound counts as continuous.
 */
#pragma once

#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Sound/SonoSoundEngine.h>

#include <string>
#include <vector>

namespace tsr {

class SettingsNode;

extern const wchar_t* const c_Xml_TSonoSoundStart;
extern const wchar_t* const c_Xml_TSonoSoundStop;
extern const wchar_t* const c_Xml_TSonoSoundStartList;
extern const wchar_t* const c_Xml_TSonoSoundStopList;
extern const wchar_t* const c_Xml_TSonoSoundEvent;
extern const wchar_t* const c_Xml_TSonoSoundPlayOnLoad;

// A sound of the settings: the events that start it and, for a continuous
// sound, the events that stop it. Immutable once made.
class SonoSoundXml : public RefCounter {
public:
  SonoSoundXml(e_SonoEventType type, const SettingsNode& node);
  SonoSoundXml(e_SonoEventType type, const std::string& start, const std::string& stop);
  ~SonoSoundXml() override = default;

  e_SonoEventType GetEventType() const { return m_type; }
  bool IsPlayOnLoad() const { return m_playOnLoad; }
  const std::vector<std::string>& GetStartEvents() const { return m_startEvents; }
  const std::vector<std::string>& GetStopEvents() const { return m_stopEvents; }
  // Gives only the first start event, or an empty string when there is none, because front() on an
  // empty vector is undefined.
  std::string GetStartEvent() const { return m_startEvents.empty() ? std::string() : m_startEvents.front(); }
  // Derived from the stop list and not stored: stop {} means a one-shot sound, stop {"b"} a
  // continuous one.
  bool IsContinuous() const { return !m_stopEvents.empty(); }

  void ExecuteEvents(SonoSoundEngine& engine, e_SonoEventExecType exec) const;
  static void ExecuteEvents(SonoSoundEngine& engine, const std::vector<std::string>& events, int flags);

private:
  void ReadXML(const SettingsNode& node);

  e_SonoEventType m_type;
  bool m_playOnLoad = false;
  std::vector<std::string> m_startEvents;
  std::vector<std::string> m_stopEvents;
};

} // namespace tsr
