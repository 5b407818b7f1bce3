#pragma once
#include <memory>

#include "XmlReader.h"

namespace Loom {

class cLoomProject;
class cPropertySet;
class cXmlPropertyHandler;

// Reads a project document into a project: its name and one patch per "PropertySet".
class cXmlProjectReader : public cXmlTextHandler {
public:
  cXmlProjectReader(cXmlReader& reader, cLoomProject& project);
  ~cXmlProjectReader() override;

  void StartElementHandler(const char* name, const char** attributes) override;
  void EndElementHandler(const char* name) override;

private:
  cXmlReader& mReader;
  cLoomProject& mProject;
  std::unique_ptr<cPropertySet> mpPropertySet;
  std::unique_ptr<cXmlPropertyHandler> mpPropertyHandler;
};

} // namespace Loom
