#pragma once

#include <string>

namespace tsr {

// Scoped timing aid; reports to the standard output in whole milliseconds.
class Profiler {
public:
  explicit Profiler(const std::string& name);
  ~Profiler();
  Profiler(const Profiler&) = delete;
  Profiler& operator=(const Profiler&) = delete;

  int GetElapsedTime() const;
  void InterReport(const std::string& label) const;

private:
  std::string m_name;
  double m_start;
};

} // namespace tsr
