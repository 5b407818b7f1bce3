#pragma once

#include <cstdint>

namespace tsr {

// The intrusive reference count shared by every counted object. The release
// that takes the count to zero deletes the object through its virtual
// destructor; while that runs, AddRef and Release do nothing.
class VirtualRefCounter {
public:
  VirtualRefCounter() = default;
  // A copy starts with a fresh count.
  VirtualRefCounter(const VirtualRefCounter&) {}
  VirtualRefCounter& operator=(const VirtualRefCounter&) { return *this; }
  virtual ~VirtualRefCounter() = default;

  virtual int AddRef() const {
    if (m_destroying)
      return 0;
    return ++m_count;
  }

  virtual int Release() const {
    if (m_destroying)
      return 0;
    const int count = --m_count;
    if (count == 0) {
      m_destroying = true;
      delete this;
    }
    return count;
  }

  int GetRefCount() const { return m_count; }

private:
  mutable bool m_destroying = false;
  mutable int32_t m_count = 0;
};

// Base of every counted class; virtual so that all interfaces of one object
// share one count.
class RefCounter : public virtual VirtualRefCounter {
public:
  RefCounter() = default;
  RefCounter(const RefCounter&) : VirtualRefCounter() {}
  RefCounter& operator=(const RefCounter&) { return *this; }
  ~RefCounter() override = default;
};

// Intrusive counted pointer, one raw pointer wide.
template <class T> class RefCounterPtr {
public:
  RefCounterPtr() = default;
  RefCounterPtr(T* p) : m_p(p) { // NOLINT: implicit by design
    if (m_p)
      m_p->AddRef();
  }
  RefCounterPtr(const RefCounterPtr& other) : RefCounterPtr(other.m_p) {}
  template <class U> RefCounterPtr(const RefCounterPtr<U>& other) : RefCounterPtr(other.Get()) {}
  ~RefCounterPtr() {
    if (m_p)
      m_p->Release();
  }

  RefCounterPtr& operator=(T* p) {
    if (p == m_p)
      return *this;
    if (m_p)
      m_p->Release();
    m_p = p;
    if (m_p)
      m_p->AddRef();
    return *this;
  }
  RefCounterPtr& operator=(const RefCounterPtr& other) { return *this = other.m_p; }
  template <class U> RefCounterPtr& operator=(const RefCounterPtr<U>& other) { return *this = other.Get(); }

  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  T* Get() const { return m_p; }
  operator T*() const { return m_p; } // NOLINT: raw access by design
  bool IsNull() const { return m_p == nullptr; }
  explicit operator bool() const { return m_p != nullptr; }

private:
  T* m_p = nullptr;
};

} // namespace tsr
