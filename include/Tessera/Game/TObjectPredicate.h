/*
 * Lets a caller supply the test that picks an object.
 */
#pragma once

namespace tsr {

class TObject;

class TObjectPredicate {
public:
  virtual bool IsPositiveObject(TObject* object) const = 0;

protected:
  ~TObjectPredicate() = default;
};

} // namespace tsr
