#pragma once

namespace tsr {

// Told how far an upload got, in bytes.
class HttpProgress {
public:
  virtual void OnHttpProgress(double uploadTotal, double uploaded) = 0;

protected:
  ~HttpProgress() = default;
};

} // namespace tsr
