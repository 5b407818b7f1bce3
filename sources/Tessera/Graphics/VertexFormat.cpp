/*
 * Works out vertex sizes and component offsets from format flags by summing c_Sizes, whose entries
 * pair with c_Components in memory order.
 */
#include <Tessera/Graphics/VertexFormat.h>

#include <cstdint>

namespace tsr {

namespace {
const unsigned c_Components[] = {e_VertexFormat_Position, e_VertexFormat_Diffuse, e_VertexFormat_Normal,
                                 e_VertexFormat_TexCoord0, e_VertexFormat_TexCoord1};
const unsigned long c_Sizes[] = {12, 4, 12, 8, 8};
} // namespace

unsigned long VertexStructSize(unsigned flags) {
  unsigned long size = 0;
  for (int i = 0; i < 5; ++i)
    if (flags & c_Components[i])
      size += c_Sizes[i];
  return size;
}

const void* VertexStructOffset(const void* vertex, unsigned flags, unsigned component) {
  unsigned long offset = 0;
  // Only flagged components before the wanted one count: with position, diffuse and TexCoord0 set,
  // TexCoord0 starts at 12 + 4 = 16, the absent normal adding nothing.
  for (int i = 0; i < 5 && c_Components[i] != component; ++i)
    if (flags & c_Components[i])
      offset += c_Sizes[i];
  return static_cast<const uint8_t*>(vertex) + offset;
}

void* VertexStructOffset(void* vertex, unsigned flags, unsigned component) {
  return const_cast<void*>(VertexStructOffset(static_cast<const void*>(vertex), flags, component));
}

} // namespace tsr
