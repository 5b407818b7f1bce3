#pragma once

namespace tsr {

// Components of a vertex, stored in this order without gaps.
enum e_VertexFormat : unsigned {
  e_VertexFormat_Position = 1,  // 3 floats
  e_VertexFormat_Diffuse = 2,   // 4 bytes
  e_VertexFormat_Normal = 4,    // 3 floats
  e_VertexFormat_TexCoord0 = 8, // 2 floats
  e_VertexFormat_TexCoord1 = 16 // 2 floats
};

enum e_VertexColorFormat {
  e_VertexColorFormat_RGBA = 0,
  e_VertexColorFormat_BGRA = 1,
};

enum e_Primitive {
  e_Primitive_Quads = 0,
};

unsigned long VertexStructSize(unsigned flags);
// The vertex pointer moved past every present component before the given one.
void* VertexStructOffset(void* vertex, unsigned flags, unsigned component);
const void* VertexStructOffset(const void* vertex, unsigned flags, unsigned component);

} // namespace tsr
