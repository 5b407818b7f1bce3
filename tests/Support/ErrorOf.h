#pragma once
// The text of the tsr::Exception a call throws; fails the test when it
// throws none.
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

#include <string>

namespace mwtest {

template <class Call> std::wstring ErrorOf(Call call) {
  try {
    call();
  } catch (const tsr::Exception& e) {
    return e.GetText();
  }
  ADD_FAILURE() << "no tsr::Exception";
  return std::wstring();
}

} // namespace mwtest
