/*
 * Wraps the lifetime and calls of one expat parser, mapping its status to 0 or -1.
 */
#include "XmlParser.h"

namespace Loom {

// Creation can fail and leave a null parser: the setters then do nothing and Parse returns -1.
// Expat hands userData to the handlers as their first argument.
cXmlParser::cXmlParser(void* userData) : mParser(XML_ParserCreate(nullptr)) {
  if (mParser)
    XML_SetUserData(mParser, userData);
}

cXmlParser::~cXmlParser() {
  if (mParser)
    XML_ParserFree(mParser);
}

int cXmlParser::Parse(const char* data, uint32_t length, bool isFinal) {
  if (!mParser)
    return -1;
  return XML_Parse(mParser, data, static_cast<int>(length), isFinal ? 1 : 0) == XML_STATUS_OK ? 0 : -1;
}

int cXmlParser::SetElementHandler(XML_StartElementHandler start, XML_EndElementHandler end) {
  if (mParser)
    XML_SetElementHandler(mParser, start, end);
  return 0;
}

int cXmlParser::SetCharacterDataHandler(XML_CharacterDataHandler handler) {
  if (mParser)
    XML_SetCharacterDataHandler(mParser, handler);
  return 0;
}

} // namespace Loom
