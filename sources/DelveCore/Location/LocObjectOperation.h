#pragma once

namespace DelveCore {

class LocObject;

// A visitor over the objects of a folder or a location.
class LocObjectOperation {
public:
  virtual void DoLocObjectOperation(LocObject& object) = 0;

protected:
  ~LocObjectOperation() = default;
};

// Calls fn(LocObject&) for each object of a folder or a location.
template <class Tree, class Fn> void ForEachLocObject(const Tree& tree, Fn fn) {
  struct Visit final : LocObjectOperation {
    explicit Visit(Fn& call) : m_call(call) {}
    void DoLocObjectOperation(LocObject& object) override { m_call(object); }
    Fn& m_call;
  } visit(fn);
  tree.ForEachObject(visit);
}

} // namespace DelveCore
