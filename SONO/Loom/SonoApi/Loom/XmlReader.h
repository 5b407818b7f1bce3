#pragma once
#include <string>
#include <vector>

namespace Loom {

class cIReader;

// Receives the events of the element it handles.
class cIXmlHandler {
public:
  virtual ~cIXmlHandler() = default;
  virtual void StartElementHandler(const char* name, const char** attributes) = 0;
  virtual void EndElementHandler(const char* name) = 0;
  virtual void CharacterDataHandler(const char* text, int length) = 0;
};

// A handler that collects the text received since its last end element.
class cXmlTextHandler : public cIXmlHandler {
public:
  void CharacterDataHandler(const char* text, int length) override;

protected:
  // The collected text without leading white space.
  const char* Text() const;
  void ResetText() { mText.clear(); }

private:
  std::string mText;
};

// Event-driven document reader with a stack of handlers.
class cXmlReader {
public:
  cXmlReader() = default;
  virtual ~cXmlReader() = default;
  cXmlReader(const cXmlReader&) = delete;
  cXmlReader& operator=(const cXmlReader&) = delete;

  void PushHandler(cIXmlHandler& handler);
  void PopHandler();
  cIXmlHandler* CurrentHandler() const { return mHandlers.empty() ? nullptr : mHandlers.back(); }
  // Parses the whole document; always 0 (parse errors end the reading).
  int Read(cIReader& source);

private:
  static void OnStart(void* self, const char* name, const char** attributes);
  static void OnEnd(void* self, const char* name);
  static void OnText(void* self, const char* text, int length);

  std::vector<cIXmlHandler*> mHandlers;
  std::vector<int> mDepths;
  std::string mText;
};

} // namespace Loom
