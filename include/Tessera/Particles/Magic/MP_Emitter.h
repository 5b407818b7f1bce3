#pragma once

#include <MagicKit/MagicKit.h>

#include <string>

class MP_Manager;

struct MP_POSITION {
  float x = 0, y = 0, z = 0;
};

// One kit emitter with its play state: 0 stopped, 1 running, 2 interrupted
// (no new particles; those in flight live on).
class MP_Emitter {
public:
  MP_Emitter(HM_EMITTER handle, MP_Manager* manager);
  virtual ~MP_Emitter();
  MP_Emitter(const MP_Emitter&) = delete;
  // Becomes an independent copy of the other that restarts on its first update.
  MP_Emitter& operator=(const MP_Emitter& other);

  int GetState() const { return m_state; }
  void SetState(int state);
  void Restart();
  void Update(double ms);
  // The number of particles drawn.
  int Render();
  void LoadTextures(int atlasIndex);

  HM_EMITTER GetHandle() const { return m_handle; }
  const char* GetEmitterName() const;
  void SetScale(float scale);
  float GetScale() const;
  void SetDirection(float degrees);
  float GetDirection() const;
  void Rotate(float delta);
  void SetPosition(MP_POSITION& position);
  void GetPosition(MP_POSITION& position) const;
  void Offset(MP_POSITION& offset);
  void Move(MP_POSITION& position, bool restart);
  void Direct(float degrees, bool restart);
  const std::string& GetRestartFile() const { return m_restartFile; }
  // The loop mode the file gives the emitter, before the manager sets its own.
  int GetFileLoopMode() const { return m_fileLoopMode; }
  void SetFileLoopMode(int mode) { m_fileLoopMode = mode; }

private:
  void ForgetRestartFile();

  int m_state = 1;
  MP_Manager* m_manager;
  HM_EMITTER m_handle;
  float m_z = 0;
  bool m_restartPending = true;
  std::string m_restartFile;
  int m_fileLoopMode = 0;
};
