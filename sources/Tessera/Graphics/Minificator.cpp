/*
 * Shrinks an image by repeated halving through a chain of render targets. The constructor builds
 * the chain upwards from the result size, doubling at each step, and RenderStep walks it
 * downwards, one pass per call. The first call renders the image itself at the largest step; each
 * later call draws the sprite of the step above into the next smaller target. m_currentStep is the
 * index of the pass still to do and reaches -1 once the result at index 0 is drawn.
 */
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Minificator.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

namespace tsr {

Minificator::Minificator(MinificatedImage& image, const PointT<int>& sourceSize,
                         const PointT<int>& resultSize, int stepLimit)
    : m_image(&image) {
  Renderer& renderer = image.GetRenderer();
  GraphicFactory& factory = renderer.GetGraphicFactory();
  const PointT<int> max = factory.GetMaxRenderTargetSize();
  // For a 1000 x 800 source and a 100 x 80 result the steps are 100 x 80, 200 x 160, 400 x 320 and
  // 800 x 640; 1600 x 1280 fails the test, so index 3 is rendered first.
  PointT<int> size = resultSize;
  // Below 1 x 1 doubling would never reach the source.
  while (size.x >= 1 && size.y >= 1 && size.x < sourceSize.x && size.y < sourceSize.y && size.x <= max.x &&
         size.y <= max.y) {
    m_stepSizes.push_back(size);
    RefCounterPtr<TextureRenderTarget> target;
    factory.CreateTextureRenderTarget(false, size, target);
    m_targets.push_back(target);
    RefCounterPtr<Sprite> sprite = new Sprite(renderer, *target->GetTexture());
    sprite->Placement().SetMaintainIntegerPosition(false);
    m_sprites.push_back(sprite);
    size = PointT<int>(size.x * 2, size.y * 2);
    const float off = 0.5f - target->GetPixelCenter();
    // The size has already been doubled, so projection n spans the area of step n + 1 and that
    // step's sprite fills target n at half scale.
    RefCounterPtr<WorldProjection> projection = new WorldProjection(
        RectT<float>(off, off, static_cast<float>(size.x) + off, static_cast<float>(size.y) + off));
    projection->GetWorldView().SetIntegerPosition(false);
    m_projections.push_back(projection);
    if (stepLimit != -1 && static_cast<int>(m_stepSizes.size()) == stepLimit)
      break;
  }
  if (m_stepSizes.empty())
    ExceptionStream()
        << L"Minification result is too large, bigger than the available render target texture ("
        << resultSize.x << L", " << resultSize.y << L"." << ExceptionEnd;
  m_currentStep = static_cast<int>(m_stepSizes.size()) - 1;
}

bool Minificator::RenderStep() {
  if (m_currentStep < 0)
    return true;
  const std::size_t n = static_cast<std::size_t>(m_currentStep);
  Renderer& renderer = m_image->GetRenderer();
  RefCounterPtr<RenderTarget> previousTarget = renderer.SetRenderTarget(m_targets[n]);
  if (n + 1 == m_stepSizes.size()) {
    renderer.Begin2DScene();
    m_image->RenderImage(m_stepSizes[n]);
    renderer.End2DScene();
    renderer.Display();
    renderer.SetRenderTarget(previousTarget);
  } else {
    RefCounterPtr<WorldProjection> previousProjection = renderer.SetWorldProjection(m_projections[n]);
    renderer.Begin2DScene();
    m_sprites[n + 1]->Render();
    renderer.End2DScene();
    renderer.Display();
    renderer.SetRenderTarget(previousTarget);
    renderer.SetWorldProjection(previousProjection);
  }
  // The sprite must carry this pass's pixels before the next call draws it into the smaller
  // target.
  m_sprites[n]->SetTexture(*m_targets[n]->GetTexture(), true);
  if (!m_targets[n]->IsValid()) {
    LogStream(e_LogRecord_Error) << L"Minificator render step failed. Step count: " << m_stepSizes.size()
                                 << L" Current step: " << m_currentStep << L" (" << m_stepSizes[n].x << L", "
                                 << m_stepSizes[n].y << L").";
    // The index is not lowered, so another call repeats the same step.
    return false;
  }
  --m_currentStep;
  return true;
}

} // namespace tsr
