#include <DelveCore/Location/LocPassageAnimation.h>

#include <DelveCore/Location/LocLayer.h>

#include <Tessera/Nucleus/DebugLog.h>

namespace DelveCore {

namespace {

// Location animations are not played yet: the animation is over as soon as
// it starts, so the passage goes straight to its next picture.
class StillPassageAnimation : public LocPassageAnimation {
public:
  explicit StillPassageAnimation(const LocLayer& layer) {
    static bool logged = false;
    if (logged)
      return;
    logged = true;
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"Passage animations are not played yet (first one: " << layer.GetName(true) << L")." << std::endl;
  }
  void StartAnimation() override {}
  bool IsAnimationOver() const override { return true; }
  void SetExisting(bool existing) override { m_existing = existing; }
  bool IsExisting() const override { return m_existing; }

private:
  bool m_existing = false;
};

} // namespace

tsr::RefCounterPtr<LocPassageAnimation> LocPassageAnimation::Create(LocLayer& layer) {
  return new StillPassageAnimation(layer);
}

} // namespace DelveCore
