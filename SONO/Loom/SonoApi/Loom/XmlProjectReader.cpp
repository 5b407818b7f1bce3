/*
 * Builds a project from parser events. It handles the project's own elements and, for each
 * property set, pushes a second handler that fills the set, then offers the finished set to the
 * project.
 */
#include "XmlProjectReader.h"

#include <cstring>

#include "LoomProject.h"
#include "PropertySet.h"
#include "XmlPropertyHandler.h"

namespace Loom {

cXmlProjectReader::cXmlProjectReader(cXmlReader& reader, cLoomProject& project)
    : mReader(reader), mProject(project) {
  mReader.PushHandler(*this);
}

cXmlProjectReader::~cXmlProjectReader() = default;

void cXmlProjectReader::StartElementHandler(const char* name, const char**) {
  if (strcmp(name, "PropertySet") != 0)
    return;
  mpPropertySet.reset(new cPropertySet);
  mpPropertyHandler.reset(new cXmlPropertyHandler(mReader, *mpPropertySet));
  // Pushed during the start event, so the reader pops it at the matching end and that end arrives
  // back here.
  mReader.PushHandler(*mpPropertyHandler);
}

void cXmlProjectReader::EndElementHandler(const char* name) {
  if (strcmp(name, "Project") == 0) {
    if (mReader.CurrentHandler() == this)
      mReader.PopHandler();
  } else if (strcmp(name, "Name") == 0) {
    mProject.SetName(cString(Text()));
  } else if (strcmp(name, "PropertySet") == 0) {
    if (mpPropertySet && mProject.AddPatch(*mpPropertySet) == 0)
      mpPropertySet.release(); // the project owns it now
    // Deletes a set the project did not accept; after release it does nothing.
    mpPropertySet.reset();
  }
  // "QueryDef", "Patch" and anything else closing here are ignored.
  ResetText();
}

} // namespace Loom
