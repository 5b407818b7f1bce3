/*
 * Represents the places where one object can be drawn. Each member joins a layer with its own
 * attributes and an index, and the abstract methods leave open how the place is shown, hidden and
 * hit. A factory picks the concrete member class, so the owning object works with the base type
 * alone. Members are reference counted and hold their layer and cover through counted pointers.
 */
#pragma once

#include <DelveCore/Location/LocAttributeList.h>
#include <DelveCore/Location/LocLayer.h>

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

class LocBackground;
class LocImage;
class LocLayerFilter;
class LocObjectHost;
class LocWarningList;
class LocationInfoScreen;

// One alternative position of a multi-position object.
class LocMultiPosMember : public tsr::RefCounter {
public:
  LocMultiPosMember(LocLayer& layer, unsigned long index);
  LocMultiPosMember(const LocMultiPosMember&) = delete;
  LocMultiPosMember& operator=(const LocMultiPosMember&) = delete;

  virtual tsr::RectT<float> GetPosition() const = 0;
  virtual LocImage* GetImage() const = 0;
  // Finds the cover named by "hidden-beneath" and prepares it.
  virtual void InitializeLocation(LocObjectHost& location);
  // The owner supplies the pivot, worked out for this member's index; ResetRendering is the
  // counterpart.
  virtual void InitializeRendering(LocationInfoScreen& screen, const tsr::PointT<float>& pivot) = 0;
  virtual void ResetRendering() = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual bool HitTest(const tsr::PointT<float>& point) const = 0;

  LocAttributeList& Attributes() { return m_attributes; }
  const LocAttributeList& Attributes() const { return m_attributes; }
  LocLayer& GetLayer() const { return *m_layer; }
  unsigned long GetMultiPosIndex() const { return m_index; }
  LocBackground* GetCover() const;

protected:
  ~LocMultiPosMember() override;

private:
  // Held by value, so each position has separate attributes; the owner reaches them by index
  // through MultiPosAttributes.
  LocAttributeList m_attributes;
  tsr::RefCounterPtr<LocLayer> m_layer;
  // LocMultiPosObject gives the master 0 and each later layer the count before it is appended, so
  // the second layer gets 1.
  unsigned long m_index;
  tsr::RefCounterPtr<LocBackground> m_cover;
};

// A position shown by a picture of its layer.
class LocMultiPosMemberImpl : public LocMultiPosMember {
public:
  LocMultiPosMemberImpl(LocLayer& layer, unsigned long index, bool hitMask, LocLayerFilter* filter,
                        LocWarningList* warnings);

  tsr::RectT<float> GetPosition() const override;
  LocImage* GetImage() const override { return m_image.Get(); }
  void InitializeRendering(LocationInfoScreen& screen, const tsr::PointT<float>& pivot) override;
  void ResetRendering() override;
  void SetVisible(bool visible) override;
  bool IsVisible() const override;
  bool HitTest(const tsr::PointT<float>& point) const override;

private:
  // Private, so a local variable of this type or an outside delete does not compile; members end
  // through their reference count.
  ~LocMultiPosMemberImpl() override;

  tsr::RefCounterPtr<LocImage> m_image;
};

// Lets an object kind choose the member class without LocMultiPosObject knowing it. The new member
// comes back through a counted pointer, so the caller holds a reference from the start.
class LocMultiPosMemberFactory {
public:
  virtual ~LocMultiPosMemberFactory() = default;
  virtual void CreateMultiPosMember(LocLayer& layer, unsigned long index,
                                    tsr::RefCounterPtr<LocMultiPosMember>& member) = 0;
};

// Makes picture positions, with a hit mask when asked.
class LocMultiPosMemberImplFactory : public LocMultiPosMemberFactory {
public:
  LocMultiPosMemberImplFactory(bool hitMask, LocLayerFilter* filter, LocWarningList* warnings);
  ~LocMultiPosMemberImplFactory() override;
  void CreateMultiPosMember(LocLayer& layer, unsigned long index,
                            tsr::RefCounterPtr<LocMultiPosMember>& member) override;

private:
  bool m_hitMask;
  // A plain pointer that does not keep the filter alive, unlike the counted warning list below.
  LocLayerFilter* m_filter;
  tsr::RefCounterPtr<LocWarningList> m_warnings;
};

} // namespace DelveCore
