#pragma once

#include <DelveCore/Location/LocObjectImpl.h>

namespace DelveCore {

class LocImage;

// A picture of the scene; also a click site, or a cover that a click must
// remove before the object beneath can be found.
class LocBackground : public LocObjectImpl, public LocEffectEventSink {
public:
  explicit LocBackground(LocLayer& layer);
  ~LocBackground() override;

  e_LocObjectType GetType() const override { return e_LocObjectType_Background; }
  void InitializeRendering(LocationInfoScreen& screen) override;
  void ResetRendering() override;
  LocGraphic* GetImage() const override;
  LocImage& Image() const { return *m_image; }
  LocObjectHitTest* QueryObjectHitTest() override { return this; }
  // Only an existing, shown click site or active cover, on its mask.
  bool HitTestLocObject(const tsr::PointT<float>& point, e_HitTestReason reason) override;

  LocLayer* GetLayer() const override;
  std::wstring GetTypeName() const override { return L"background"; }
  std::wstring GetReferenceName(bool full) const override;
  tsr::RectT<float> GetPosition() const override;
  int GetParallaxLevel() const override;
  int GetExtractId() const override;

  bool IsAutoMaskNeeded() const override;
  void LoadSettings(const tsr::SettingsNode& node) override;

  void SetExisting(bool existing) override;
  bool IsExisting() const override { return m_existing; }
  void SetHidden(bool hidden) override;
  bool IsHidden() const override { return m_hidden; }
  // A new or loaded game ends a running remove-cover effect first: it
  // belonged to the game before.
  void ResetGameState() override;
  void LoadGameState(const tsr::SettingsNode& node) override;

  // Gives the picture a hit mask so that it can catch clicks as a cover.
  void PrepareCover();
  // Shows or stops the cover advice with it.
  void SetCoverActive(bool active);
  bool IsCoverActive() const { return m_existing && m_coverActive; }
  // Plays the remove-cover effect once; without one the cover goes at once.
  void RemoveCover();
  bool IsRemovingCover() const { return !m_removeCoverEffect.IsNull(); }

  void OnLocEffectOver(LocEffect& effect) override;

private:
  void UpdateVisibility();
  void CoverRemoved();
  // Stops listening to a held remove-cover effect and lets go of it; with
  // stop, the screen stops running it too.
  void DropRemoveCoverEffect(bool stop);

  bool m_existing = false;
  bool m_hidden = false;
  bool m_coverActive = false;
  bool m_preparedCover = false;
  tsr::RefCounterPtr<LocImage> m_image;
  tsr::RefCounterPtr<LocEffect> m_removeCoverEffect;
};

} // namespace DelveCore
