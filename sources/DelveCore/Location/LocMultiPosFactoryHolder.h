#pragma once

#include <memory>
#include <utility>

namespace DelveCore {

namespace impl {
// Holds a kind's member factory; a base ahead of the object, so that the
// factory outlives the object's positions.
template <class Factory> struct LocMultiPosFactoryHolder {
  template <class... Args>
  explicit LocMultiPosFactoryHolder(Args&&... args) : factory(new Factory(std::forward<Args>(args)...)) {}
  std::unique_ptr<Factory> factory;
};
} // namespace impl

} // namespace DelveCore
