/*
 * Feeds a document from a byte source to expat in chunks and passes the events to the handler on
 * top of a stack. Each handler has a depth counter of the elements it has open, and it is popped
 * when that falls to zero. Nested readers can thus take over one element and give control back
 * without knowing about each other. The stack holds plain pointers, so handlers must live until
 * they are popped.
 */
#include "XmlReader.h"

#include <cctype>
#include <cstring>

#include "LoomStatus.h"
#include "Reader.h"
#include "XmlParser.h"

namespace Loom {

// Expat may deliver one run of text in several calls, so the pieces are appended.
void cXmlTextHandler::CharacterDataHandler(const char* text, int length) {
  if (length > 0)
    mText.append(text, static_cast<size_t>(length));
}

const char* cXmlTextHandler::Text() const {
  const char* p = mText.c_str();
  while (*p && isspace(static_cast<unsigned char>(*p)))
    ++p;
  return p;
}

void cXmlReader::PushHandler(cIXmlHandler& handler) {
  mHandlers.push_back(&handler);
  mDepths.push_back(0);
}

void cXmlReader::PopHandler() {
  if (mHandlers.empty())
    return;
  mHandlers.pop_back();
  mDepths.pop_back();
}

int cXmlReader::Read(cIReader& source) {
  mText.clear();
  cXmlParser parser(this);
  parser.SetElementHandler(&cXmlReader::OnStart, &cXmlReader::OnEnd);
  parser.SetCharacterDataHandler(&cXmlReader::OnText);
  char chunk[2000];
  bool first = true;
  bool failed = false;
  for (;;) {
    uint32_t count = 0;
    if (source.Read(chunk, sizeof chunk, count) != 0)
      break;
    if (count > sizeof chunk)
      break;
    // A zero byte ends the chunk early, and a chunk that starts with one ends the document.
    const char* zero = static_cast<const char*>(memchr(chunk, 0, count));
    uint32_t length = zero ? static_cast<uint32_t>(zero - chunk) : count;
    if (length == 0)
      break;
    const char* data = chunk;
    // Skips a UTF-8 byte order mark, at the start of the document only.
    if (first && length >= 3 && memcmp(chunk, "\xEF\xBB\xBF", 3) == 0) {
      data += 3;
      length -= 3;
    }
    first = false;
    if (!failed && parser.Parse(data, length, false) != 0)
      failed = true; // the elements handled so far stay in effect
    if (failed)
      break;
  }
  // The final empty call makes expat report a document that stops with elements still open.
  if (!failed && parser.Parse("", 0, true) != 0)
    failed = true;
  return failed ? kParseError : kOk;
}

void cXmlReader::OnStart(void* self, const char* name, const char** attributes) {
  cXmlReader& reader = *static_cast<cXmlReader*>(self);
  // Called before the count goes up: if the handler pushes another for this element, the new one's
  // depth becomes 1 and its creator's stays as it was.
  if (cIXmlHandler* handler = reader.CurrentHandler())
    handler->StartElementHandler(name, attributes);
  // A handler pushed during its creator's start counts that element.
  if (!reader.mDepths.empty())
    ++reader.mDepths.back();
}

void cXmlReader::OnEnd(void* self, const char* name) {
  cXmlReader& reader = *static_cast<cXmlReader*>(self);
  // Pops before passing on the end, so the closing tag of a delegated element reaches the handler
  // that pushed it. The outermost handler is popped the same way and does not see its own closing
  // tag.
  if (!reader.mDepths.empty() && --reader.mDepths.back() <= 0)
    reader.PopHandler();
  if (cIXmlHandler* handler = reader.CurrentHandler())
    handler->EndElementHandler(name);
  reader.mText.clear();
}

void cXmlReader::OnText(void* self, const char* text, int length) {
  cXmlReader& reader = *static_cast<cXmlReader*>(self);
  if (length > 0)
    reader.mText.append(text, static_cast<size_t>(length));
  if (cIXmlHandler* handler = reader.CurrentHandler())
    handler->CharacterDataHandler(text, length);
}

} // namespace Loom
