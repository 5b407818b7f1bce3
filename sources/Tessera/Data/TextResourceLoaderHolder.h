#pragma once

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <memory>

namespace tsr::impl {

// Keeps the text loader of the resource loader's language: dropped when the
// language changes and when the resource cache (with its XML loader) goes.
class TextResourceLoaderHolder : public FrameworkSingleton, private ResourceLoaderEventSink {
public:
  static TextResourceLoaderHolder& Instance();
  TextResourceLoaderHolder();
  ~TextResourceLoaderHolder() override;

  TextResourceLoader& Get();

private:
  void OnResourceLoaderCacheCleared(ResourceLoader&) override { m_loader.reset(); }

  std::unique_ptr<TextResourceLoader> m_loader;
};

} // namespace tsr::impl
