/*
 * Prints six decimals with a point whatever the global locale: 1.5 gives 1.500000.
 */
#include <Tessera/Nucleus/DoubleTrackingCounter.h>

#include <locale>
#include <sstream>

namespace tsr {

std::wstring DoubleTrackingCounter::GetDataString() const {
  std::wostringstream text;
  text.imbue(std::locale::classic());
  text.setf(std::ios::fixed);
  text.precision(6);
  text << GetValue();
  return text.str();
}

} // namespace tsr
