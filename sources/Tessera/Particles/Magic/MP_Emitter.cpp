/*
 * Wraps one emitter handle of the particle kit: its state, its restart file, its position and its
 * drawing. LoadTextures gives each particle type a frame list and stores the list's index in the
 * kit as texture ID; Render uses that ID to find the list again. State 0 is stopped, 1 is running,
 * and 2 is running with the kit's interrupt set. Update moves a running emitter on and puts it
 * back to 0 when the kit reports the end.
 */
#include <Tessera/Particles/Magic/MP_Emitter.h>

#include <Tessera/Particles/Magic/MP_FrameList.h>
#include <Tessera/Particles/Magic/MP_Frame_WRAP.h>
#include <Tessera/Particles/Magic/MP_Manager.h>

#include <cstdio>
#include <string>

namespace {
// Restart files are numbered across all emitters of the program.
unsigned long s_restartCounter = 0;
} // namespace

MP_Emitter::MP_Emitter(HM_EMITTER handle, MP_Manager* manager) : m_manager(manager), m_handle(handle) {}

MP_Emitter::~MP_Emitter() {
  // The file on disk belongs to this emitter and goes with it.
  ForgetRestartFile();
  if (m_handle)
    Magic_UnloadEmitter(m_handle);
}

void MP_Emitter::ForgetRestartFile() {
  if (!m_restartFile.empty())
    std::remove(m_restartFile.c_str());
  m_restartFile.clear();
}

MP_Emitter& MP_Emitter::operator=(const MP_Emitter& other) {
  if (this == &other)
    return *this;
  ForgetRestartFile();
  m_state = other.m_state;
  m_z = other.m_z;
  m_restartFile = other.m_restartFile;
  m_fileLoopMode = other.m_fileLoopMode;
  if (m_handle)
    Magic_UnloadEmitter(m_handle);
  // With a zero handle the destructor has nothing to unload, unless the duplication stores a new
  // one.
  m_handle = 0;
  Magic_DuplicateEmitter(other.m_handle, &m_handle);
  return *this;
}

void MP_Emitter::SetState(int state) {
  if (state == m_state)
    return;
  // Going from 2 back to 1 takes the interrupt away again.
  if (state == 1 && Magic_IsInterrupt(m_handle))
    Magic_SetInterrupt(m_handle, false);
  if (state == 0) {
    if (m_state != 2)
      Magic_Stop(m_handle);
  } else if (state == 1 || state == 2) {
    // Rewinds only an emitter that was stopped or has left its interval; one still inside it goes
    // on from where it is. With a restart pending, the rewind is left to Update.
    if (!m_restartPending && (m_state == 0 || !Magic_InInterval(m_handle)))
      Magic_EmitterToInterval1(m_handle, m_restartFile.empty() ? nullptr : m_restartFile.c_str());
    if (state == 2) {
      // The pending restart has not run yet, so the emitter goes straight to 0 instead of being
      // interrupted.
      if (m_restartPending)
        state = 0;
      else
        Magic_SetInterrupt(m_handle, true);
    }
  }
  m_state = state;
}

void MP_Emitter::Restart() {
  const bool pending = m_restartPending;
  ForgetRestartFile();
  // At the start of the interval a new file name is made and handed to the kit, and SetState
  // reuses it for later rewinds. Elsewhere the kit restarts by itself and no file is kept.
  if (Magic_IsInterval1(m_handle)) {
    m_restartFile = m_manager->GetTempFolder() + "mp" + std::to_string(s_restartCounter++);
    // The counter begins at 0 in each run, so a file of the same name may remain from an earlier
    // one.
    if (pending)
      std::remove(m_restartFile.c_str());
    Magic_EmitterToInterval1(m_handle, m_restartFile.c_str());
  } else {
    Magic_Restart(m_handle);
  }
  m_restartPending = false;
}

void MP_Emitter::Update(double ms) {
  if (m_state != 1 && m_state != 2)
    return;
  if (m_restartPending)
    Restart();
  // Outside interpolation mode the step is the kit's own update time, and ms is not used.
  const double step = Magic_IsInterpolationMode(m_handle) ? ms : Magic_GetUpdateTime(m_handle);
  if (!Magic_Update(m_handle, step))
    m_state = 0;
}

int MP_Emitter::Render() {
  if (m_state == 0)
    return 0;
  int drawn = 0;
  for (int k = Magic_GetEmitterCount(m_handle) - 1; k >= 0; --k) {
    const HM_EMITTER sub = Magic_GetEmitter(m_handle, k);
    if (!Magic_InInterval(sub))
      continue;
    for (int type = Magic_GetParticlesTypeCount(sub) - 1; type >= 0; --type) {
      // The calls below that take no handle, such as Magic_GetTextureID and Magic_GetNextParticle,
      // work on the type locked here. Each successful lock needs its unlock.
      if (Magic_LockParticlesType(sub, type) != MAGIC_SUCCESS)
        continue;
      MP_FrameList* list = m_manager->GetFrameList(Magic_GetTextureID());
      const int frames = list ? list->GetFrameCount() : 0;
      if (frames > 0) {
        const bool intense = Magic_IsIntensive() != 0;
        // Every frame begins before the walk, since the next particle may belong to any of them.
        for (int f = 0; f < frames; ++f) {
          list->GetFrame(f)->BeginDraw();
          list->GetFrame(f)->SetIntense(intense);
        }
        if (frames == 1) {
          // DrawRemaining does the whole walk itself, which saves a lookup for each particle.
          drawn += list->GetFrame(0)->DrawRemaining(0);
        } else {
          while (MAGIC_PARTICLE* particle = Magic_GetNextParticle()) {
            // A frame number outside the list gives null and the particle is skipped, not counted.
            if (MP_Frame* frame = list->GetFrame(static_cast<int>(particle->frame))) {
              frame->Draw(particle);
              ++drawn;
            }
          }
        }
        for (int f = 0; f < frames; ++f)
          list->GetFrame(f)->EndDraw();
      }
      Magic_UnlockParticlesType();
    }
  }
  return drawn;
}

void MP_Emitter::LoadTextures(int atlasIndex) {
  const int subs = Magic_GetEmitterCount(m_handle);
  for (int k = 0; k < subs; ++k) {
    const HM_EMITTER sub = Magic_GetEmitter(m_handle, k);
    const int types = Magic_GetParticlesTypeCount(sub);
    for (int type = 0; type < types; ++type) {
      if (Magic_LockParticlesType(sub, type) != MAGIC_SUCCESS)
        continue;
      MP_FrameList* list = m_manager->AddFrameList();
      list->SetAtlasIndex(atlasIndex);
      // The list just added is the last one: with 3 lists the ID is 2.
      Magic_SetTextureID(m_manager->GetFrameListCount() - 1);
      const int textures = Magic_GetTextureCount();
      for (int t = 0; t < textures; ++t) {
        auto* frame = new MP_Frame_WRAP(list);
        // The list owns the frame before InitFrame can throw, so it is not leaked.
        list->AddFrame(frame);
        try {
          frame->InitFrame(Magic_GetTexture(t));
        } catch (...) {
          // The lock must not outlast the exception.
          Magic_UnlockParticlesType();
          throw;
        }
      }
      Magic_UnlockParticlesType();
    }
  }
}

const char* MP_Emitter::GetEmitterName() const {
  return Magic_GetEmitterName(m_handle);
}

void MP_Emitter::SetScale(float scale) {
  Magic_SetScale(m_handle, scale);
}

float MP_Emitter::GetScale() const {
  return Magic_GetScale(m_handle);
}

void MP_Emitter::SetDirection(float degrees) {
  Magic_SetEmitterDirection(m_handle, degrees);
}

float MP_Emitter::GetDirection() const {
  float degrees = 0;
  Magic_GetEmitterDirection(m_handle, &degrees);
  return degrees;
}

void MP_Emitter::Rotate(float delta) {
  SetDirection(GetDirection() + delta);
}

void MP_Emitter::SetPosition(MP_POSITION& position) {
  Magic_SetEmitterPosition(m_handle, position.x, position.y);
  // The kit is given only x and y, so z is kept here.
  m_z = position.z;
}

void MP_Emitter::GetPosition(MP_POSITION& position) const {
  Magic_GetEmitterPosition(m_handle, &position.x, &position.y);
  position.z = m_z;
}

void MP_Emitter::Offset(MP_POSITION& offset) {
  MP_POSITION position;
  GetPosition(position);
  position.x += offset.x;
  position.y += offset.y;
  position.z += offset.z;
  SetPosition(position);
}

void MP_Emitter::Move(MP_POSITION& position, bool restart) {
  if (restart) {
    // The restart comes first, so the new position applies to the restarted emitter.
    Restart();
    SetPosition(position);
  } else if (!Magic_GetEmitterPositionMode(m_handle)) {
    // The position mode is on only while the new position is set, then goes back to off; this is
    // what sets Move apart from SetPosition.
    Magic_SetEmitterPositionMode(m_handle, true);
    SetPosition(position);
    Magic_SetEmitterPositionMode(m_handle, false);
  } else {
    SetPosition(position);
  }
}

void MP_Emitter::Direct(float degrees, bool restart) {
  if (restart) {
    Restart();
    SetDirection(degrees);
  } else if (!Magic_GetEmitterDirectionMode(m_handle)) {
    // Same switching as in Move, with the direction mode.
    Magic_SetEmitterDirectionMode(m_handle, true);
    SetDirection(degrees);
    Magic_SetEmitterDirectionMode(m_handle, false);
  } else {
    SetDirection(degrees);
  }
}
