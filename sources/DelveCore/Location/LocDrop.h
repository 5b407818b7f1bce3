#pragma once

#include <DelveCore/Location/LocCompositeImage.h>
#include <DelveCore/Location/LocMultiPosFactoryHolder.h>
#include <DelveCore/Location/LocMultiPosObject.h>

#include <string>
#include <vector>

namespace DelveCore {

class LocDrag;

// One position of a drop target: the empty picture, and one fill picture per
// direct "Drag" or "Drop" child, shown when that member has been dropped.
class LocDropMultiPosMember : public LocMultiPosMember,
                              public LocLayerFilter,
                              public LocImageVisibilityCheck {
public:
  LocDropMultiPosMember(LocLayer& layer, unsigned long index, LocWarningList* warnings);

  tsr::RectT<float> GetPosition() const override;
  // The empty picture; it shares its placement with the fill pictures.
  LocImage* GetImage() const override { return m_mainImage.Get(); }
  LocCompositeImage& GetCompositeImage() const { return *m_composite; }
  void InitializeRendering(LocationInfoScreen& screen, const tsr::PointT<float>& pivot) override;
  void ResetRendering() override;
  void SetVisible(bool visible) override { m_visible = visible; }
  bool IsVisible() const override { return m_visible; }
  bool HitTest(const tsr::PointT<float>& point) const override;

  // The position layer and its "Image" layers, never the fill layers.
  bool IsLayerProcessed(const LocLayer& layer) const override;
  bool IsLocImageVisible(const LocImage& /*image*/) const override { return m_visible; }

  const std::vector<tsr::RefCounterPtr<LocImage>>& GetFillImages() const { return m_fillImages; }
  bool IsPartlyFilled() const;
  // True without fill pictures.
  bool IsFilled() const;
  void ResetFilledState();
  LocImage* FindFillImage(const std::wstring& member) const;
  void Drop(const std::wstring& member, bool disappearWhenFilled);
  void Undrop(const std::wstring& member, bool disappearWhenFilled);
  // The shown members in fill order, joined by ",".
  std::wstring GetFilledState() const;
  void SetFilledState(const std::wstring& state, bool disappearWhenFilled);

private:
  ~LocDropMultiPosMember() override;

  bool m_visible = true;
  tsr::RefCounterPtr<LocImage> m_mainImage;
  std::vector<tsr::RefCounterPtr<LocImage>> m_fillImages;
  std::vector<std::wstring> m_fillMembers;
  tsr::RefCounterPtr<LocCompositeImage> m_composite;
};

class LocDropMultiPosMemberFactory : public LocMultiPosMemberFactory {
public:
  explicit LocDropMultiPosMemberFactory(LocWarningList* warnings);
  ~LocDropMultiPosMemberFactory() override;
  void CreateMultiPosMember(LocLayer& layer, unsigned long index,
                            tsr::RefCounterPtr<LocMultiPosMember>& member) override;

private:
  tsr::RefCounterPtr<LocWarningList> m_warnings;
};

// The place where drag objects of one family are put. Its family is its
// whole group word.
class LocDrop : private impl::LocMultiPosFactoryHolder<LocDropMultiPosMemberFactory>,
                public LocMultiPosObject {
public:
  LocDrop(LocLayer& layer, LocWarningList* warnings);
  ~LocDrop() override;

  std::wstring GetFamily() const { return GetMasterLayer().GetGroup(); }
  // Accepts a drag object of its family whose member has a fill picture not
  // shown yet: shows it, removes the object and signals the drop.
  bool Drop(LocDrag& drag);
  // For scripts: pictures only, no event.
  void Drop(const std::wstring& member);
  void Undrop(const std::wstring& member);
  bool IsFilled() const { return GetSelectedPosition().IsFilled(); }
  LocDropMultiPosMember& GetSelectedPosition() const {
    return static_cast<LocDropMultiPosMember&>(LocMultiPosObject::GetSelectedPosition());
  }
  bool IsDisappearWhenFilled() const { return m_disappearWhenFilled; }

  e_LocObjectType GetType() const override { return e_LocObjectType_Drop; }
  std::wstring GetTypeName() const override { return L"drop"; }
  bool IsAutoMaskNeeded() const override { return true; }
  LocGraphic* GetImage() const override { return &GetSelectedPosition().GetCompositeImage(); }
  void LoadSettings(const tsr::SettingsNode& node) override;
  void ResetGameState() override;
  void SaveGameState(tsr::XmlNode& node) const override;
  void LoadGameState(const tsr::SettingsNode& node) override;

private:
  bool m_disappearWhenFilled = false;
};

} // namespace DelveCore
