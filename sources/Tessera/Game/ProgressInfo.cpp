/*
 * Reports progress to an indicator over nested ranges and, in debug mode, times each named range.
 * A sub-progress shares its parent's indicator and covers part of the parent's range, so callers
 * can go from 0 to 1 without knowing where they stand in the whole. When a named range ends, its
 * time and report lines go into the parent's report, and the root prints the collected text.
 * Children keep a plain pointer to the parent, which therefore has to outlive them and stay in
 * place.
 */
#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Nucleus/SystemInfo.h>

#include <cmath>
#include <iostream>

namespace tsr {

namespace {

const char* const c_PercentPlaceholder = "%percent";

std::string DebugNameIfDebug(const std::string& name) {
  return RuntimeEnvironment::IsDebugMode() ? name : std::string();
}

int RoundedPercent(float share) {
  return static_cast<int>(share * 100.0f + 0.5f);
}

} // namespace

ProgressInfo::ProgressInfo(ProgressIndicator* indicator, const std::string& debugName)
    : m_parent(nullptr), m_indicator(indicator), m_begin(0), m_end(1), m_depth(0),
      m_startTime(SystemInfo::Instance().GetSystemTime()), m_debugName(DebugNameIfDebug(debugName)) {}

ProgressInfo::ProgressInfo(const ProgressInfo& parent, float begin, float end, const std::string& debugName)
    : m_parent(&parent), m_indicator(parent.m_indicator), m_begin(begin), m_end(end),
      m_depth(parent.m_depth + 1), m_startTime(SystemInfo::Instance().GetSystemTime()),
      m_debugName(DebugNameIfDebug(debugName)) {}

ProgressInfo::ProgressInfo(const ProgressInfo& other)
    : m_parent(other.m_parent), m_indicator(other.m_indicator), m_begin(other.m_begin), m_end(other.m_end),
      m_depth(other.m_depth), m_startTime(other.m_startTime), m_debugName(other.m_debugName) {
  // The copy takes over the reporting; with its name empty, the other object stays silent and the
  // range is reported once.
  other.m_debugName.clear();
}

ProgressInfo::~ProgressInfo() {
  ReportDebugInfo();
}

ProgressInfo ProgressInfo::NoProgress() {
  return ProgressInfo(nullptr, std::string());
}

ProgressInfo ProgressInfo::GetSubProgress(float from, float to, const std::string& debugName) const {
  return ProgressInfo(*this, CalcSubProgress(from), CalcSubProgress(to), debugName);
}

float ProgressInfo::CalcInParentRange() const {
  if (!m_parent)
    return m_end - m_begin;
  const float parentLength = m_parent->m_end - m_parent->m_begin;
  if (parentLength == 0.0f)
    return 0.0f;
  // Both ends are on the indicator's scale, so they are related to the parent's range first: 0.3
  // to 0.5 in a parent of 0.2 to 0.6 gives 0.75 - 0.25, or 50 percent.
  return (m_end - m_parent->m_begin) / parentLength - (m_begin - m_parent->m_begin) / parentLength;
}

void ProgressInfo::SetProgress(float fraction) const {
  if (m_indicator)
    m_indicator->SetProgress(CalcSubProgress(fraction));
  if (std::fabs(fraction - 1.0f) < 1e-5f)
    ReportDebugInfo();
}

void ProgressInfo::SetProgressText(const std::wstring& text) const {
  if (m_indicator)
    m_indicator->SetProgressText(text);
}

// The text needs one %percent for its time, since shares are filled in by order.
void ProgressInfo::SetSubDebugInfo(float seconds, const std::string& text) const {
  m_subTimes.push_back(seconds);
  m_report << text;
}

void ProgressInfo::ReportDebugInfo() const {
  if (m_debugName.empty())
    return;
  const float elapsed = static_cast<float>(SystemInfo::Instance().GetSystemTime() - m_startTime);
  float total = 0;
  for (const float time : m_subTimes)
    total += time;
  std::string subLines = m_report.str();
  size_t from = 0;
  // A line's share depends on its siblings' total, known only now. Times and placeholders match in
  // order, as deeper lines were filled in by the children: times of 1 and 3 seconds give 25 and
  // 75.
  for (const float time : m_subTimes) {
    const size_t at = subLines.find(c_PercentPlaceholder, from);
    if (at == std::string::npos)
      break;
    // A zero total gives 0 for every share.
    const std::string share = std::to_string(total > 0 ? RoundedPercent(time / total) : 0);
    subLines.replace(at, std::char_traits<char>::length(c_PercentPlaceholder), share);
    from = at + share.size();
  }
  std::ostringstream line;
  for (int i = 0; i < m_depth; ++i)
    line << "  ";
  line << m_debugName << ' ' << RoundedPercent(CalcInParentRange()) << '%' << " : " << elapsed << '(' << total
       << ") s. %percent%" << '\n'
       << subLines;
  if (m_parent) {
    m_parent->m_subTimes.push_back(elapsed);
    m_parent->m_report << line.str();
  } else {
    std::cout << "Progress Report" << '\n' << line.str() << '\n';
    std::cout.flush();
  }
  // An empty name marks the range as reported, so the destructor does not report it again after
  // SetProgress has.
  m_debugName.clear();
}

} // namespace tsr
