/*
 * Draws one large picture as a set of smaller sprites and gives them a single position, transform
 * and colour through the graphic interface. A loader or an image supplies the pixels, which become
 * the sprites in m_tiles. Scaling, rotation, colour and scroll setters only record values in this
 * object, leaving the tiles untouched when called.
 */
#pragma once

#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Graphics/ImageTilesLoader.h>

#include <string>
#include <vector>

namespace tsr {

class Image;
class Renderer;
class Sprite;

// A picture cut into a grid of tile sprites, drawn as one graphic; its
// contents can scroll with wrap-around.
class TiledSprite : public SpriteBase {
public:
  // Tile sizes are powers of two; 0 or less asks for the largest texture.
  TiledSprite(Renderer& renderer, const ImageTilesLoader& loader, int traits, int smallestTileSize,
              int tileSize);
  TiledSprite(Renderer& renderer, Image& image, int traits, int smallestTileSize, int tileSize);
  ~TiledSprite() override;

  void SetImage(const ImageTilesLoader& loader);
  void SetSpriteSize(const PointT<int>& size);
  // The stored size, without the scaling factor: a width of 300 stays 300 after SetScaling(2, 2).
  int GetWidth() const override { return m_width; }
  int GetHeight() const override { return m_height; }
  RectT<float> GetPlacementRect(bool censored) const override;

  void SetScaling(float x, float y) override { m_scaling = PointT<float>(x, y); }
  PointT<float> GetScaling() const override { return m_scaling; }
  void SetRotationAngle(float degrees) override { m_angle = degrees; }
  float GetRotationAngle() const override { return m_angle; }
  void SetRotationCenter(float x, float y) override { m_rotationCenter = PointT<float>(x, y); }
  PointT<float> GetRotationCenter() const override { return m_rotationCenter; }
  void SetAlpha(float alpha) override { m_alpha = alpha; }
  float GetAlpha() const override { return m_alpha; }
  void SetColor(const Color& color, e_EnvColorMode mode) override {
    m_color = color;
    m_colorMode = mode;
  }
  Color GetColor() const override { return m_color; }
  e_EnvColorMode GetColorMode() const override { return m_colorMode; }
  // No field below holds the blend mode, interpolation or texture priority, unlike alpha and
  // colour.
  void SetDrawBlendMode(bool blending, e_Blend source, e_Blend destination) override;
  void SetInterpolation(e_Interpolation interpolation) override;
  e_Interpolation GetInterpolation() const;
  void SetTexturePriority(int priority, bool onlyRaise);
  int GetTexturePriority() const;

  // Stored as given, without wrapping: on a picture 256 wide, a scroll of 1000 reads back as 1000.
  void SetContentsScroll(double x, double y) {
    m_scrollX = x;
    m_scrollY = y;
  }
  PointT<double> GetContentsScroll() const { return PointT<double>(m_scrollX, m_scrollY); }
  void AnimateScroll(float speedX, float speedY, float seconds);

  bool GetOpaqueMask(RefCounterPtr<ImageMask>& mask) const override;
  // Refers to the live member, so it must not outlive this sprite.
  const std::vector<RefCounterPtr<Sprite>>& GetTiles() const { return m_tiles; }
  int GetTileSize() const { return m_tileSize; }
  void Render() override;

  // The size tiles are cut in for a request, given the largest texture.
  static int CheckTileSize(int requested, int maxTextureSize);

private:
  // Being const, this cannot replace m_tiles; the new sprites are handed back through the vector
  // argument.
  void CreateTiles(const ImageTilesLoader& loader, std::vector<RefCounterPtr<Sprite>>& tiles) const;
  void RenderTile(Sprite& tile, const PointT<float>& topLeft);
  void RenderTileScrolled(Sprite& tile, const PointT<float>& topLeft);

  RefCounterPtr<Renderer> m_renderer;
  // This and the next two fields have no initialiser, so every constructor has to set them.
  int m_smallestTileSize;
  int m_tileSize;
  int m_traits;
  int m_width = 0;
  int m_height = 0;
  PointT<float> m_scaling{1, 1};
  float m_angle = 0;
  PointT<float> m_rotationCenter;
  float m_alpha = 1;
  Color m_color = Color::White();
  e_EnvColorMode m_colorMode = e_EnvColorMode_Modulate;
  // Double keeps small steps exact for longer: a float at 16777216 no longer changes when 1 is
  // added.
  double m_scrollX = 0;
  double m_scrollY = 0;
  std::vector<RefCounterPtr<Sprite>> m_tiles;
};

// Loads the image file and tiles it with the largest tiles, none below 64.
void CreateTiledSprite(Renderer& renderer, const std::wstring& path, int traits,
                       RefCounterPtr<TiledSprite>& sprite);

} // namespace tsr
