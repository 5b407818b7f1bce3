/*
 * Stands for a group of graphics: changes go out to the whole group, while questions about
 * position, scale, tint and layer are answered by its first member. Visibility is the exception,
 * as it looks at the whole group. The group is fixed at construction and held by counted
 * references.
 */
#pragma once

#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocImage.h>

#include <vector>

namespace DelveCore {

// Several graphics placed, shown and tinted as one; the main one answers.
class LocCompositeImage : public LocGraphic {
public:
  LocCompositeImage(LocGraphic& main, const std::vector<tsr::RefCounterPtr<LocImage>>& others);
  LocCompositeImage(LocGraphic& main, const std::vector<tsr::RefCounterPtr<LocGraphic>>& others);
  ~LocCompositeImage() override;
  // The members hold the address of this object's placement, which a copy would not share.
  LocCompositeImage(const LocCompositeImage&) = delete;
  LocCompositeImage& operator=(const LocCompositeImage&) = delete;

  tsr::ObjectZPosition GetZPosition() const override { return Main().GetZPosition(); }
  // Covers the main member alone; parts of other members that reach beyond it are not counted.
  tsr::RectT<float> GetPlacementRect(bool censored) const override {
    return Main().GetPlacementRect(censored);
  }
  // Setters write one value to all members, so the main member's value speaks for the group as
  // long as no member is changed directly.
  void SetScaling(float x, float y) override;
  tsr::PointT<float> GetScaling() const override { return Main().GetScaling(); }
  void SetRotationCenter(float x, float y) override;
  tsr::PointT<float> GetRotationCenter() const override { return Main().GetRotationCenter(); }
  void SetRotationAngle(float degrees) override;
  float GetRotationAngle() const override { return Main().GetRotationAngle(); }
  void SetAlpha(float alpha) override;
  float GetAlpha() const override { return Main().GetAlpha(); }
  void SetColor(const tsr::Color& color, tsr::e_EnvColorMode mode) override;
  tsr::Color GetColor() const override { return Main().GetColor(); }
  tsr::e_EnvColorMode GetColorMode() const override { return Main().GetColorMode(); }

  LocLayer& GetLayer() const override { return Main().GetLayer(); }
  void SetVisible(bool visible) override;
  bool IsVisible() const override;
  void SetRenderZOrder(e_RenderZOrder order) override;
  e_RenderZOrder GetRenderZOrder() const override { return Main().GetRenderZOrder(); }

  const std::vector<tsr::RefCounterPtr<LocGraphic>>& GetMembers() const { return m_members; }

private:
  // Both constructors insert the main graphic and nothing removes members, so the front exists.
  LocGraphic& Main() const { return *m_members.front(); }
  // Shared by both constructors; the elements of List need a Get() that converts to LocGraphic*.
  template <class List> void Adopt(LocGraphic& main, const List& others);

  std::vector<tsr::RefCounterPtr<LocGraphic>> m_members;
};

// Appends the sprites that draw a graphic, through composites (for matching
// what the sprite draw log holds to a location's things).
void CollectGraphicSprites(const LocGraphic* graphic, std::vector<const void*>& sprites);

} // namespace DelveCore
