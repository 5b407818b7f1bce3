#pragma once
#include <cstdint>

#include <expat.h>

namespace Loom {

// One expat parser.
class cXmlParser {
public:
  explicit cXmlParser(void* userData);
  virtual ~cXmlParser();
  cXmlParser(const cXmlParser&) = delete;
  cXmlParser& operator=(const cXmlParser&) = delete;

  // 0 on success, -1 on a parse error.
  int Parse(const char* data, uint32_t length, bool isFinal);
  int SetElementHandler(XML_StartElementHandler start, XML_EndElementHandler end);
  int SetCharacterDataHandler(XML_CharacterDataHandler handler);

private:
  XML_Parser mParser;
};

} // namespace Loom
