#pragma once

#include <DelveCore/Location/AnimationStartCondition.h>
#include <DelveCore/Location/LocAnimationCase.h>
#include <DelveCore/Location/LocAnimationCompositeImage.h>
#include <DelveCore/Location/LocImageMask.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObjectImpl.h>
#include <DelveCore/Location/LocPassageAnimation.h>

#include <string>
#include <vector>

namespace DelveCore {

// The settings part of an animation: the object's settings and its start condition.
class LocAnimationSettings : public LocObjectSettings {
public:
  virtual void SetStartCondition(e_AnimationStartCondition condition, const std::wstring& parameter,
                                 bool multiStart) = 0;
  // A null pointer is skipped.
  virtual void GetStartCondition(e_AnimationStartCondition* condition, std::wstring* parameter,
                                 bool* multiStart) const = 0;

protected:
  ~LocAnimationSettings() = default;
};

// A location object drawn by timeline animations (cases) over the frame
// layers of its "Animation" layer. The main case always exists. A passage
// plays its main case as its opening or closing.
class LocAnimation : public LocObjectImplT<LocAnimationSettings>,
                     public LocObjectPointerInput,
                     public LocPassageAnimation {
public:
  using Cases = std::vector<tsr::RefCounterPtr<LocAnimationCase>>;

  // Throws when the layer has no frames or a frame has no picture.
  LocAnimation(LocLayer& layer, LocWarningList* warnings);
  ~LocAnimation() override;

  e_LocObjectType GetType() const override { return e_LocObjectType_Animation; }
  void InitializeLocation(LocObjectHost& location) override { m_location = &location; }
  void ReleaseLocation() override { m_location = nullptr; }
  LocObjectHost* GetLocation() const { return m_location; }
  void InitializeRendering(LocationInfoScreen& screen) override;
  void ResetRendering() override;
  LocGraphic* GetImage() const override { return m_image.Get(); }
  LocObjectHitTest* QueryObjectHitTest() override { return this; }
  LocObjectPointerInput* QueryObjectPointerInput() override { return this; }
  // False unless the object is a click site; then any case's hit.
  bool HitTestLocObject(const tsr::PointT<float>& point, e_HitTestReason reason) override;
  // Every case takes the request.
  void StartAnimations(e_AnimationStartCondition condition, const std::wstring& objectName) override;

  // Design.
  LocLayer* GetLayer() const override { return m_layer.Get(); }
  std::wstring GetTypeName() const override { return L"animation"; }
  std::wstring GetReferenceName(bool full) const override { return m_layer->GetName(full); }
  // The main case's first frame.
  LocLayer* GetReferenceLayer() const override;
  tsr::RectT<float> GetPosition() const override;
  int GetParallaxLevel() const override { return m_layer->GetParallaxLevel(); }
  int GetExtractId() const override { return m_layer->GetExtractId(); }

  // Settings.
  bool IsAutoMaskNeeded() const override { return false; }
  void LoadSettings(const tsr::SettingsNode& node) override;
  void SaveSettings(tsr::XmlNode& node) const;
  void SetStartCondition(e_AnimationStartCondition condition, const std::wstring& parameter,
                         bool multiStart) override;
  void GetStartCondition(e_AnimationStartCondition* condition, std::wstring* parameter,
                         bool* multiStart) const override;

  // As a passage's animation: the main case.
  void StartAnimation() override { MainCase().StartAnimation(); }
  bool IsAnimationOver() const override;

  // State.
  void SetExisting(bool existing) override { m_existing = existing; }
  bool IsExisting() const override { return m_existing; }
  void SetHidden(bool hidden) override { m_hidden = hidden; }
  bool IsHidden() const override { return m_hidden; }
  void ResetGameState() override;
  void SaveGameState(tsr::XmlNode& node) const override;
  void LoadGameState(const tsr::SettingsNode& node) override;

  // Cases.
  LocAnimationCase& AddCase();
  // False for the main case and for a case not in the list.
  bool DeleteCase(LocAnimationCase& animationCase);
  // The main case for an empty name; null when no case has the name.
  LocAnimationCase* GetCase(const std::wstring& name) const;
  LocAnimationCase& MainCase() const { return *m_cases.front(); }
  const Cases& GetAllCases() const { return m_cases; }
  LocImageMask* GetMask() const { return m_mask.Get(); }

private:
  void RebuildImage();
  // The main case into the node itself, each other case into a "Case" child of "AnimationCases".
  void SaveCases(tsr::XmlNode& node, void (LocAnimationCase::*save)(tsr::XmlNode&) const) const;

  tsr::RefCounterPtr<LocLayer> m_layer;
  Cases m_cases;
  tsr::RefCounterPtr<LocAnimationCompositeImage> m_image;
  bool m_existing = false;
  bool m_hidden = false;
  e_AnimationStartCondition m_startCondition = e_AnimationStartCondition_OnEnter;
  std::wstring m_startConditionParameter;
  bool m_multiStart = false;
  tsr::RefCounterPtr<LocImageMask> m_mask;
  LocObjectHost* m_location = nullptr;
};

} // namespace DelveCore
