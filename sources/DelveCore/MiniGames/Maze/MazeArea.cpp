/*
 * Gathers the maze's mask and end points from a location. FromLocation sends a FindBackground
 * visitor over the objects, wraps the image mask of the background it finds in a LocMazeMask, and
 * reads the start and finish layers by name. Each part is optional, and one that is not found
 * keeps its default.
 */
#include <DelveCore/MiniGames/Maze/MazeArea.h>

#include <DelveCore/Location/LocBackground.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocImageMask.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/Location.h>

namespace DelveCore {

namespace {

// Forwards both tests to the location's mask; the counted reference keeps that mask alive as long
// as the wrapper.
class LocMazeMask : public MazeMask {
public:
  explicit LocMazeMask(LocImageMask& mask) : m_mask(&mask) {}
  bool HitTest(const tsr::PointT<float>& p) const override { return m_mask->HitTest(p); }
  bool HitTestExact(const tsr::PointT<float>& p) const override { return m_mask->HitTestExact(p); }

private:
  tsr::RefCounterPtr<LocImageMask> m_mask;
};

// The first background answering to the script id.
class FindBackground : public LocObjectOperation {
public:
  explicit FindBackground(const wchar_t* id) : m_id(id) {}
  void DoLocObjectOperation(LocObject& object) override {
    // The visit does not stop at a match, so the test of found is what keeps a later background
    // from replacing the first.
    if (!found && dynamic_cast<LocBackground*>(&object) && IsObjectScriptId(object, m_id))
      found = &object;
  }
  tsr::RefCounterPtr<LocObject> found;

private:
  const wchar_t* m_id;
};

} // namespace

MazeArea MazeArea::FromLocation(const Location& location) {
  MazeArea area;
  FindBackground back(L"back");
  location.ForEachObject(back);
  if (back.found) {
    // A background whose image is of another type, or has no mask, leaves area.mask null.
    if (LocImage* image = dynamic_cast<LocImage*>(back.found->GetImage())) {
      if (LocImageMask* mask = image->GetMask())
        area.mask = new LocMazeMask(*mask);
    }
  }
  if (tsr::RefCounterPtr<LocLayer> start = location.GetRootLayer().GetChild(L"start"))
    area.start = start->GetPosition();
  if (tsr::RefCounterPtr<LocLayer> finish = location.GetRootLayer().GetChild(L"finish"))
    area.finish = finish->GetPosition();
  return area;
}

} // namespace DelveCore
