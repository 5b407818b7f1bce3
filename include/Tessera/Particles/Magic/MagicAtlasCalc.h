#pragma once

#include <MagicKit/MagicKit.h>

namespace tsr {
namespace impl {

// Chooses the atlas of one template emitter and writes each frame's place
// into the kit's texture records.
class MagicAtlasCalc {
public:
  class TextureOp {
  public:
    virtual void ProcessTexture(MAGIC_TEXTURE& texture) = 0;

  protected:
    ~TextureOp() = default;
  };

  explicit MagicAtlasCalc(HM_EMITTER emitter) : m_emitter(emitter) {}

  void EnumerateAllTextures(TextureOp& op) const;
  void CreateAtlases(int maxWidth, int maxHeight) const;

  // The next power of two (1 for 0 and below).
  static int NextPowerOfTwo(int value);

private:
  HM_EMITTER m_emitter;
};

} // namespace impl
} // namespace tsr
