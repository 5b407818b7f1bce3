/*
 * Keeps one text loader that follows the resource loader's current language. Get compares language
 * ids on every call and builds a new loader on a mismatch, so a reference it returned earlier is
 * invalid from then on.
 */
#include "Data/TextResourceLoaderHolder.h"

namespace tsr {

namespace impl {

TSR_DEFINE_SINGLETON_INSTANCE(TextResourceLoaderHolder)

TextResourceLoaderHolder::TextResourceLoaderHolder() {
  ResourceLoader::Instance().AddSink(*this);
}

TextResourceLoaderHolder::~TextResourceLoaderHolder() {
  ResourceLoader::Instance().RemoveSink(*this);
}

TextResourceLoader& TextResourceLoaderHolder::Get() {
  ResourceLoader& resources = ResourceLoader::Instance();
  if (!m_loader || m_loader->GetLanguageId() != resources.GetLanguageId())
    m_loader = std::make_unique<TextResourceLoader>(resources.GetLanguageId(), resources.Xml());
  return *m_loader;
}

} // namespace impl

TextResourceLoader& TextResourceLoader::Current() {
  return impl::TextResourceLoaderHolder::Instance().Get();
}

} // namespace tsr
