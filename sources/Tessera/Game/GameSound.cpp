/*
 * Keeps a stack of background music whose top entry is the current one. Pushing and popping send
 * stop and start events to the sound engine, unless the old and new top have equal start events,
 * in which case the music plays on without a restart.
 */
#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameSound.h>

namespace tsr {

namespace {

bool SameStartEvents(const SonoSoundXml& a, const SonoSoundXml& b) {
  return a.GetStartEvents() == b.GetStartEvents();
}

} // namespace

GameSound::GameSound(SonoSoundEngine& engine) : m_engine(&engine) {
  RefCounterPtr<SettingsNode> node;
  ResourceLoader::Instance().Settings().GetSettingsNode(XmlPath(L"framework/TSonoMusic/MainMusic"), node);
  m_defaultMusic = new SonoSoundXml(e_SonoEventType_Music, *node);
}

GameSound::~GameSound() {
  for (const auto& music : m_stack)
    music->ExecuteEvents(*m_engine, e_SonoEventExecType_Stop);
}

void GameSound::PushPlayMusic(SonoSoundXml* music) {
  RefCounterPtr<SonoSoundXml> pushed = music ? music : m_defaultMusic.Get();
  if (!pushed)
    return;
  RefCounterPtr<SonoSoundXml> previous = m_stack.empty() ? nullptr : m_stack.back();
  // The entry is stacked even when no event follows, so that its pop stays balanced. With A on top
  // and B sharing its start events, the stack becomes A, B in silence, and popping B is silent
  // too.
  m_stack.push_back(pushed);
  if (previous && SameStartEvents(*previous, *pushed))
    return;
  if (previous)
    previous->ExecuteEvents(*m_engine, e_SonoEventExecType_Stop);
  pushed->ExecuteEvents(*m_engine, e_SonoEventExecType_Start);
}

void GameSound::PopMusic() {
  if (m_stack.empty())
    return;
  // Holds the entry past pop_back, since its stop events may still have to be sent.
  const RefCounterPtr<SonoSoundXml> removed = m_stack.back();
  m_stack.pop_back();
  RefCounterPtr<SonoSoundXml> top = m_stack.empty() ? nullptr : m_stack.back();
  if (top && SameStartEvents(*top, *removed))
    return;
  removed->ExecuteEvents(*m_engine, e_SonoEventExecType_Stop);
  if (top)
    top->ExecuteEvents(*m_engine, e_SonoEventExecType_Start);
}

} // namespace tsr
