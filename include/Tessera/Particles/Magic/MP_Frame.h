#pragma once

#include <MagicKit/MagicKit.h>

class MP_FrameList;

// One texture frame of a particle type.
class MP_Frame {
public:
  explicit MP_Frame(MP_FrameList* list) : m_list(list) {}
  virtual ~MP_Frame() = default;
  MP_Frame(const MP_Frame&) = delete;
  MP_Frame& operator=(const MP_Frame&) = delete;

  // Keeps the record and places the frame's picture in its list's atlas.
  virtual void InitFrame(MAGIC_TEXTURE* texture);
  virtual void BeginDraw() {}
  virtual void EndDraw() {}
  virtual void Draw(MAGIC_PARTICLE* particle) = 0;
  // Draws the rest of the locked type's particles that show frame index,
  // as Draw would one by one; returns how many.
  virtual int DrawRemaining(uint32_t index);
  virtual void SetIntense(bool intense) = 0;

  const MAGIC_TEXTURE* GetTextureRecord() const { return m_texture; }

protected:
  MP_FrameList* m_list;
  MAGIC_TEXTURE* m_texture = nullptr;
};
