#include <Tessera/Nucleus/Version.h>

#include <cstdio>

int main() {
  std::printf("Mirewood %s\n", tsr::GetFrameworkVersion());
  return 0;
}
