#pragma once

namespace tsr {
namespace impl {

// How one kind of texture is stored.
struct GLTexTarget {
  // GL_TEXTURE_2D or GL_TEXTURE_RECTANGLE_ARB
  unsigned target;
  // sizes other than powers of two may be stored
  bool npot;
  // 1: the driver compresses at upload; 0: compression by colour reduction
  int compression;
};

// What the driver offers for choosing texture targets.
struct GLTargetCaps {
  bool compression = false;
  bool npot = false;
  bool rectangle = false;
  // whether non-power-of-two 2D textures get compressed at upload
  bool npotRuntimeCompression = false;
};

GLTexTarget ChooseTextureTarget(bool compressed, const GLTargetCaps& caps);

} // namespace impl
} // namespace tsr
