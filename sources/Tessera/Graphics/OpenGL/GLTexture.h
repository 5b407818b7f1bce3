#pragma once

#include "Graphics/OpenGL/GLRenderer.h"

#include <Tessera/Graphics/GLTexTarget.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Graphics/TextureCutter.h>

#include <vector>

namespace tsr {
namespace impl {

// A texture stored as one OpenGL texture object per piece.
class GLTexture : public Texture {
public:
  GLTexture(GLRenderer& renderer, int traits, Image& image, unsigned frames);
  GLTexture(GLRenderer& renderer, int traits, Image& image, const RectT<int>& rect);
  GLTexture(GLRenderer& renderer, int traits, const PointT<int>& size, e_PixelType type);
  ~GLTexture() override;

  unsigned GetFrameCount() const override { return m_pieces.GetFrameCount(); }
  PointT<int> GetFrameSize(unsigned frame) const override;
  RectT<int> GetUserFrameRect(unsigned frame) const override;
  std::wstring GetTextureName() const override { return m_name; }
  void GetTextureSizeInMemory(TextureSizeInfo& info) const override { info = m_sizeInfo; }
  void SetTexturePriority(int priority, bool onlyRaise) override;
  int GetTexturePriority() const override { return m_priority; }
  bool UpdateTextureImage(unsigned frame, Image& image) override;
  bool GetTextureImage(unsigned frame, RefCounterPtr<Image>& image, const RectT<int>& rect) override;
  bool GetTexturePixelType(e_PixelType& type) override {
    type = m_pixelType;
    return true;
  }
  PointT<int> GetTextureInMemorySize(unsigned frame) const override;

  const GLTexTarget& GetTarget() const { return m_target; }
  void CallBindTexture(unsigned frame) const;
  // Binds the frame's piece for drawing: edges clamped, the filter of the
  // interpolation; parameters are set only when they change.
  void BindForDrawing(unsigned frame, bool linear) const;
  bool IsAddressedInTexels() const;
  // Rectangle textures are addressed in texels: scales (s, t) pairs by the piece size.
  void PrepareVertexTexCoord(unsigned frame, float* coords, unsigned long count, unsigned long stride) const;
  void UpdateCopyTextureImage(unsigned frame);
  // The OpenGL name of the texture object that holds the frame; 0 for none.
  unsigned GetGLName(unsigned frame) const;

private:
  void Upload();
  void CalcTextureSize();
  void Finish();
  bool HasFrame(unsigned frame) const { return frame < m_pieces.GetFrameCount(); }

  RefCounterPtr<GLRenderer> m_renderer;
  e_PixelType m_pixelType;
  GLTexTarget m_target;
  TexturePieces m_pieces;
  std::vector<unsigned> m_textureNames;
  // The filter each texture object was last given; 0 while it has none.
  mutable std::vector<int> m_filters;
  std::wstring m_name;
  TextureSizeInfo m_sizeInfo;
  bool m_fresh = true;
  int m_priority = 0;
  bool m_compress = false;
};

} // namespace impl
} // namespace tsr
