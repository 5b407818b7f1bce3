#pragma once

#include "Flash/NPApi.h"

#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <map>
#include <string>

namespace tsr::impl {

// A name or an integer known to the plug-in; its address is the identifier.
struct PrivateIdentifier {
  bool isString = false;
  char* name = nullptr;
  int32_t number = 0;
};

// The identifiers handed to plug-ins, stable for the program's life.
class Identifiers : public FrameworkSingleton {
public:
  static Identifiers& Instance();
  ~Identifiers() override;

  NPIdentifier GetStringIdentifier(const char* name);
  NPIdentifier GetIntIdentifier(int32_t number);

private:
  std::map<std::string, PrivateIdentifier> m_names;
  std::map<int32_t, PrivateIdentifier> m_numbers;
};

} // namespace tsr::impl
