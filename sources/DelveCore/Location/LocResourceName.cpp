/*
 * Turns picture names found in layer data into resource locators and reports pictures that do not
 * exist. Each message carries the layer's name, so that the entry can be found in the data.
 */
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocResourceName.h>

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

namespace DelveCore {

namespace {

// Compares whole steps between slashes: "a/../b" and ".." match, "a..b/c" does not.
bool HasParentStep(const std::wstring& name) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find(L'/', start);
    // With no further slash the length is npos, which compares the rest of the name, so the last
    // step is tested too.
    if (name.compare(start, slash == std::wstring::npos ? std::wstring::npos : slash - start, L"..") == 0)
      return true;
    if (slash == std::wstring::npos)
      return false;
    start = slash + 1;
  }
}

} // namespace

tsr::ResourceLocator LayerResource(const LocLayer& layer, const std::wstring& name) {
  if ((!name.empty() && name[0] == L'/') || HasParentStep(name))
    tsr::ExceptionStream() << L"Layer '" << layer.GetName(true) << L"' names a picture outside the data: \""
                           << name << L"\"." << tsr::ExceptionEnd;
  try {
    return tsr::ResourceLocator(name);
  } catch (const tsr::Exception& e) {
    // The locator's own error text is kept and only gains the layer's name in front.
    tsr::ExceptionStream() << L"Layer '" << layer.GetName(true) << L"': " << e.GetText() << tsr::ExceptionEnd;
  }
  return tsr::ResourceLocator();
}

void WarnIfMissing(const LocLayer& layer, const tsr::ResourceLocator& locator) {
  if (!tsr::ResourceLoader::Instance().Data().IsExisting(locator))
    tsr::LogStream(tsr::e_LogRecord_Warning) << L"Picture \"" << locator.GetString() << L"\" of layer '"
                                             << layer.GetName(true) << L"' is missing.";
}

} // namespace DelveCore
