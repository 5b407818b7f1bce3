/*
 * Carries checkbox changes to listeners; the empty default makes overriding optional.
 */
#pragma once

namespace tsr {

class TCheckBox;

class TCheckBoxEventSink {
public:
  virtual void OnCheckBoxChange(TCheckBox& /*checkBox*/) {}

protected:
  ~TCheckBoxEventSink() = default;
};

} // namespace tsr
