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

} // namespace DelveCore
