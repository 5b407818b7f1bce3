/*
 * Single-owner pointer whose object is deleted on destruction, on SafeRelease or when another is
 * assigned, unless Detach hands it over first.
 */
#pragma once

namespace Loom {

// Owning pointer; assigning deletes the held object first.
template <class T> class cAutoPtr {
public:
  cAutoPtr() = default;
  explicit cAutoPtr(T* object) : mpObject(object) {}
  virtual ~cAutoPtr() { SafeRelease(); }
  cAutoPtr(const cAutoPtr&) = delete;
  cAutoPtr& operator=(const cAutoPtr&) = delete;

  cAutoPtr& operator=(T* object) {
    if (object != mpObject) {
      SafeRelease();
      mpObject = object;
    }
    return *this;
  }
  void SafeRelease() {
    // Cleared before the delete, so a destructor that reaches back through this pointer finds null
    // and not the object being destroyed.
    T* object = mpObject;
    mpObject = nullptr;
    delete object;
  }
  T* Detach() {
    T* object = mpObject;
    mpObject = nullptr;
    return object;
  }
  T* get() const { return mpObject; }
  T* operator->() const { return mpObject; }
  T& operator*() const { return *mpObject; }
  explicit operator bool() const { return mpObject != nullptr; }

private:
  T* mpObject = nullptr;
};

} // namespace Loom
