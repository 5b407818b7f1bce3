#pragma once

#include <MagicKit/MagicKit.h>

// The picture that holds all frames of one template emitter.
class MP_Atlas {
public:
  MP_Atlas() = default;
  virtual ~MP_Atlas() = default;
  MP_Atlas(const MP_Atlas&) = delete;
  MP_Atlas& operator=(const MP_Atlas&) = delete;

  virtual void LoadFrame(MAGIC_TEXTURE* texture, const char* texturesPath) = 0;
};
