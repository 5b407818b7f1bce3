#pragma once

namespace tsr {
namespace impl {

// Loads the OpenGL extensions once a context is current.
class GLSentry {
public:
  GLSentry();
};

} // namespace impl
} // namespace tsr
