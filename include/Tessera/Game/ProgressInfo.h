#pragma once

#include <Tessera/Game/ProgressIndicator.h>

#include <sstream>
#include <string>
#include <vector>

namespace tsr {

// A sub-range of a load, passed by value into every loading step. It maps
// the step's own 0..1 into its range of the shared indicator; in debug mode
// it times itself and adds a line to its parent's report, and the outermost
// range prints the report to standard output.
class ProgressInfo {
public:
  ProgressInfo(ProgressIndicator* indicator, const std::string& debugName);
  ProgressInfo(const ProgressInfo& parent, float begin, float end, const std::string& debugName);
  // Only the copy reports: the source's name is cleared.
  ProgressInfo(const ProgressInfo& other);
  ProgressInfo& operator=(const ProgressInfo&) = delete;
  ~ProgressInfo();

  static ProgressInfo NoProgress();

  // from and to are fractions of this range.
  ProgressInfo GetSubProgress(float from, float to, const std::string& debugName) const;
  float CalcSubProgress(float fraction) const { return m_begin + (m_end - m_begin) * fraction; }
  float CalcInParentRange() const;
  void SetProgress(float fraction) const;
  void SetProgressText(const std::wstring& text) const;
  void SetSubDebugInfo(float seconds, const std::string& text) const;
  void ReportDebugInfo() const;

  float GetBegin() const { return m_begin; }
  float GetEnd() const { return m_end; }
  int GetDepth() const { return m_depth; }

private:
  const ProgressInfo* m_parent;
  RefCounterPtr<ProgressIndicator> m_indicator;
  float m_begin;
  float m_end;
  int m_depth;
  double m_startTime;
  mutable std::string m_debugName;
  mutable std::ostringstream m_report;
  mutable std::vector<float> m_subTimes;
};

} // namespace tsr
