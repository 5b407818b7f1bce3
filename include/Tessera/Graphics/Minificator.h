#pragma once

#include <Tessera/Graphics/MinificatedImage.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/TextureRenderTarget.h>
#include <Tessera/Graphics/WorldProjection.h>

#include <vector>

namespace tsr {

// Reduces an image in halving steps through texture render targets; one step per RenderStep.
class Minificator : public RefCounter {
public:
  // stepLimit: at most that many steps; -1 for no limit. Throws when no step fits.
  Minificator(MinificatedImage& image, const PointT<int>& sourceSize, const PointT<int>& resultSize,
              int stepLimit);
  ~Minificator() override = default;

  bool IsRenderNeeded() const { return m_currentStep >= 0; }
  bool RenderStep();
  // The next steps draw the whole chain anew.
  void Update() { m_currentStep = static_cast<int>(m_stepSizes.size()) - 1; }
  Sprite* GetResult() const { return m_sprites[0]; }
  const std::vector<PointT<int>>& GetStepSizes() const { return m_stepSizes; }

private:
  RefCounterPtr<MinificatedImage> m_image;
  std::vector<PointT<int>> m_stepSizes;
  std::vector<RefCounterPtr<TextureRenderTarget>> m_targets;
  std::vector<RefCounterPtr<Sprite>> m_sprites;
  std::vector<RefCounterPtr<WorldProjection>> m_projections;
  int m_currentStep = -1;
};

} // namespace tsr
