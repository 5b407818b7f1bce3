/*
 * Fills a float map as elements close: key and value texts are kept until their entry ends, and a
 * repeated key takes the later value.
 */
#include "FloatMapXmlHandler.h"

#include <cstdlib>
#include <cstring>

namespace Loom {

void cFloatMapXmlHandler::EndElementHandler(const char* name) {
  if (strcmp(name, "FloatMapKey") == 0) {
    mKey = static_cast<uint32_t>(atol(Text()));
  } else if (strcmp(name, "FloatMapValue") == 0) {
    mValue = static_cast<float>(atof(Text()));
  } else if (strcmp(name, "FloatMapEntry") == 0) {
    mTarget[mKey] = mValue;
  } else if (strcmp(name, "FloatMap") == 0) {
    if (mReader.CurrentHandler() == this)
      mReader.PopHandler();
  }
  ResetText();
}

} // namespace Loom
