/*
 * Turns Play and Stop into the start and stop events of a sound definition. A continuous sound is
 * counted: after two Play calls, only the second Stop sends the stop events. For other sounds each
 * Play sends the start events and Stop does nothing. The destructor sends the stop events whatever
 * the count, so engine and definition must still be alive then.
 */
#include <Tessera/Sound/SonoSoundPlayer.h>

namespace tsr {

SonoSoundPlayer::SonoSoundPlayer(SonoSoundEngine& engine, SonoSoundXml& definition)
    : m_engine(&engine), m_definition(&definition) {}

SonoSoundPlayer::~SonoSoundPlayer() {
  m_definition->ExecuteEvents(*m_engine, e_SonoEventExecType_Stop);
}

void SonoSoundPlayer::Play() {
  if (m_definition->IsContinuous() && m_playCount++ != 0)
    return;
  m_definition->ExecuteEvents(*m_engine, e_SonoEventExecType_Start);
}

void SonoSoundPlayer::Stop() {
  if (!m_definition->IsContinuous() || m_playCount == 0)
    return;
  if (--m_playCount == 0)
    m_definition->ExecuteEvents(*m_engine, e_SonoEventExecType_Stop);
}

} // namespace tsr
