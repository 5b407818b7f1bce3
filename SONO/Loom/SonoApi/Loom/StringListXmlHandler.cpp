/*
 * Inserts the text of each closed "String" into the target set and pops itself from the reader at
 * "StringList".
 */
#include "StringListXmlHandler.h"

#include <cstring>

namespace Loom {

void cStringListXmlHandler::EndElementHandler(const char* name) {
  if (strcmp(name, "String") == 0) {
    mTarget.insert(cString(Text()));
  } else if (strcmp(name, "StringList") == 0) {
    if (mReader.CurrentHandler() == this)
      mReader.PopHandler();
  }
  ResetText();
}

} // namespace Loom
