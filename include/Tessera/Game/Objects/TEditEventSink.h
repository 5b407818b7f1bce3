/*
 * Carries text edit changes to listeners; overriding the callback is optional.
 */
#pragma once

namespace tsr {

class TEdit;

class TEditEventSink {
public:
  virtual void OnEditChange(TEdit& /*edit*/) {}

protected:
  ~TEditEventSink() = default;
};

} // namespace tsr
