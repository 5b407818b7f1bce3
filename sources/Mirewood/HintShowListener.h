#pragma once

namespace Mirewood {

class HintShow;

// Told when a hint show has brought its brush home.
class HintShowListener {
public:
  virtual void OnHintShowOver(HintShow& show) = 0;

protected:
  ~HintShowListener() = default;
};

} // namespace Mirewood
