/*
 * Converts the elements of a property set into typed entries. Start events track the open elements
 * and hand float maps and string lists to handlers of their own; end events interpret the
 * collected text. The element's key selects a known controller, whose declared kind decides the
 * conversion, while other properties arrive as Key and Value pairs and are stored as strings.
 */
#include "XmlPropertyHandler.h"

#include <cstdlib>
#include <cstring>

#include "ControllerList.h"
#include "Hash.h"
#include "PropertySet.h"
#include "Unhasher.h"

namespace Loom {

cXmlPropertyHandler::cXmlPropertyHandler(cXmlReader& reader, cPropertySet& target)
    : mReader(reader), mTarget(target) {}

cXmlPropertyHandler::~cXmlPropertyHandler() = default;

// For example "0x1F" gives 31 without hashing, while "Volume" gives Hash("Volume").
uint32_t cXmlPropertyHandler::ElementKey(const char* name) {
  if (name[0] == '0' && name[1] == 'x')
    return static_cast<uint32_t>(strtoul(name + 2, nullptr, 16));
  return Hash(name);
}

void cXmlPropertyHandler::StartElementHandler(const char* name, const char**) {
  // Taken before the new element joins the stack, because a map or list is stored under the name
  // of the element around it. Directly inside the set there is no such name, and it is read but
  // not stored.
  const bool hasParent = !mOpenElements.empty();
  const uint32_t parentKey = hasParent ? Hash(mOpenElements.back()) : 0;
  mOpenElements.emplace_back(name);
  if (strcmp(name, "FloatMap") == 0) {
    mCurrentMap = new tFloatMap;
    mpMapHandler.reset(new cFloatMapXmlHandler(mReader, *mCurrentMap.Get()));
    // The pushed handler receives the contents; the closing tag comes back to this one, which then
    // takes the element off mOpenElements.
    mReader.PushHandler(*mpMapHandler);
    if (hasParent)
      mTarget.insert(parentKey, tVariant(mCurrentMap));
  } else if (strcmp(name, "StringList") == 0) {
    mCurrentList = new cStringSet;
    mpListHandler.reset(new cStringListXmlHandler(mReader, *mCurrentList.Get()));
    mReader.PushHandler(*mpListHandler);
    if (hasParent)
      mTarget.insert(parentKey, tVariant(mCurrentList));
  } else if (strcmp(name, "Property") == 0) {
    mInProperty = true;
  }
}

void cXmlPropertyHandler::EndElementHandler(const char* name) {
  const uint32_t key = ElementKey(name);
  // Points into the collected text, so it has to be used before ResetText.
  const char* text = Text();
  if (cControllerList::HasControllerInfo(key)) {
    const int32_t kind = cControllerList::ControllerInfo(key).mKind;
    if (kind < kVariantBool || kind > kVariantString) {
      ResetText();
      if (!mOpenElements.empty())
        mOpenElements.pop_back();
      return; // a name without a kind stores nothing
    }
    tVariant& value = mTarget[key];
    switch (kind) {
    case kVariantBool:
      // Anything other than exactly "false" counts as true, including empty text.
      value.SetBool(strcmp(text, "false") != 0);
      break;
    case kVariantUnsigned:
      // "0x10" gives 16 and "10" gives 10; text without leading digits gives 0.
      if (text[0] == '0' && text[1] == 'x')
        value.SetUnsigned(static_cast<uint32_t>(strtoul(text + 2, nullptr, 16)));
      else
        value.SetUnsigned(static_cast<uint32_t>(atol(text)));
      break;
    case kVariantLong:
      value.SetLong(static_cast<int32_t>(atol(text)));
      break;
    case kVariantFloat:
      value.SetFloatValue(static_cast<float>(atof(text)));
      break;
    case kVariantString:
      value = text;
      break;
    default:
      break;
    }
  } else if (strcmp(name, "Value") == 0) {
    mPendingValue = cString(text);
  } else if (strcmp(name, "Key") == 0) {
    mPendingKey = cString(text);
  } else if (strcmp(name, "Property") == 0) {
    // Stored only when the property closes, so Key and Value may come in either order. Both are
    // emptied afterwards, or a property lacking one would inherit it from its predecessor.
    mTarget[cUnhasher::HashValue(mPendingKey)] = mPendingValue;
    mPendingKey = cString();
    mPendingValue = cString();
    mInProperty = false;
  }
  ResetText();
  if (!mOpenElements.empty())
    mOpenElements.pop_back();
}

} // namespace Loom
