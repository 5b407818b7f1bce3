/*
 * Adapts one copied magic emitter to the general ParticleEmitter interface. It takes the copy from
 * the effects file and gives it back on destruction, so the file has to exist until then. The
 * emitter's state number carries the life cycle: 1 emits, 2 has stopped emitting but still counts
 * as alive, and 0 is dead. m_emitting remembers the last request so that ResetImpl can restore it.
 */
#include <Tessera/Particles/MagicParticleEmitter.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Particles/Magic/MP_Emitter.h>

namespace tsr {

const wchar_t* const MagicParticleEmitter::c_Xml_LoopMode = L"LoopMode";
const wchar_t* const MagicParticleEmitter::c_Xml_Direction = L"Direction";

MagicParticleEmitter::MagicParticleEmitter(MagicParticleEffectsFile& file, const std::string& name)
    : ParticleEmitter(file, name), m_file(&file), m_emitter(file.CreateMagicEmitter(name.c_str())) {}

MagicParticleEmitter::~MagicParticleEmitter() {
  m_file->DestroyMagicEmitter(m_emitter);
}

void MagicParticleEmitter::SetSpecialParameters(const SettingsNode& node) {
  bool loopMissing = false;
  const std::wstring loop = node.GetString(c_Xml_LoopMode, L"", &loopMissing);
  // Matching is exact and case-sensitive: an absent key and an unknown word both give the once
  // mode, but only the absent key can lead to the warning below.
  SetLoopMode(loop == L"loop"      ? e_MagicLoopMode_Loop
              : loop == L"forever" ? e_MagicLoopMode_Forever
                                   : e_MagicLoopMode_Once);
  // A missing key plays once whatever the file says: an author who made a
  // looping effect is told why it ends.
  const int fileLoopMode = m_emitter->GetFileLoopMode();
  if (loopMissing && fileLoopMode != e_MagicLoopMode_Once) {
    const char* name = m_emitter->GetEmitterName();
    LogStream(e_LogRecord_Warning) << L"Magic particles emitter '" << CharConv::U8ToW(name ? name : "")
                                   << L"' plays once: its settings name no \"" << c_Xml_LoopMode
                                   << L"\", though its file gives \""
                                   << (fileLoopMode == e_MagicLoopMode_Loop ? L"loop" : L"forever") << L"\".";
  }
  bool missing = true;
  const float direction = node.Get<float>(c_Xml_Direction, 0.0f, &missing);
  // Without the key the direction is left alone, while a given 0 still counts as a setting.
  if (!missing)
    SetDirection(direction);
}

void MagicParticleEmitter::SetScaling(float scaling) {
  m_emitter->SetScale(scaling);
}

float MagicParticleEmitter::GetScaling() const {
  return m_emitter->GetScale();
}

void MagicParticleEmitter::SetEmitting(bool emitting) {
  m_emitting = emitting;
  // Switching off only moves state 1 to 2; without the check a dead emitter in state 0 would
  // become 2 and IsAlive would report it alive again.
  if (emitting || m_emitter->GetState() == 1)
    m_emitter->SetState(emitting ? 1 : 2);
}

bool MagicParticleEmitter::IsAlive() const {
  return m_emitter->GetState() != 0;
}

void MagicParticleEmitter::SetLoopMode(e_MagicLoopMode mode) {
  Magic_SetLoopMode(m_emitter->GetHandle(), mode);
}

float MagicParticleEmitter::GetDirection() const {
  return m_emitter->GetDirection();
}

void MagicParticleEmitter::SetDirection(float degrees) {
  Magic_SetEmitterDirectionMode(m_emitter->GetHandle(), false);
  m_emitter->SetDirection(degrees);
}

void MagicParticleEmitter::ResetImpl() {
  m_emitter->Restart();
  m_emitter->SetState(m_emitting ? 1 : 0);
}

void MagicParticleEmitter::AnimateImpl(float, float dt) {
  const PointT<float> position = Placement().GetPosition(true);
  MP_POSITION kitPosition;
  kitPosition.x = position.x;
  kitPosition.y = position.y;
  // The position is set before the update so that the step runs at the current placement. Update
  // takes milliseconds, so a dt of 0.016 seconds is passed as 16.
  m_emitter->SetPosition(kitPosition);
  m_emitter->Update(static_cast<double>(dt) * 1000.0);
}

void MagicParticleEmitter::RenderImpl() {
  m_emitter->Render();
}

} // namespace tsr
