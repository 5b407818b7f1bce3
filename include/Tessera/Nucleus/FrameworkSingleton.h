#pragma once

#include <new>

namespace tsr {

// Base of every framework service.
class FrameworkSingleton {
public:
  virtual ~FrameworkSingleton() = default;
};

// The slot of one service. Services are created on first use and destroyed
// together, newest first, by DeleteAllObjects.
class FrameworkSingletonFactory {
public:
  FrameworkSingletonFactory() = default;
  FrameworkSingletonFactory(const FrameworkSingletonFactory&) = delete;
  FrameworkSingletonFactory& operator=(const FrameworkSingletonFactory&) = delete;
  ~FrameworkSingletonFactory();

  template <class T> T& GetObject() {
    if (!m_object) {
      T* object = new T(); // a throwing constructor frees its memory; the slot stays empty
      m_object = object;
      AddToList();
    }
    return *static_cast<T*>(m_object);
  }

  bool HasObject() const { return m_object != nullptr; }

  void AddToList();
  void RemoveFromList();
  void DeleteObject();
  static void DeleteAllObjects();

private:
  FrameworkSingleton* m_object = nullptr;
  FrameworkSingletonFactory* m_newer = nullptr;
  FrameworkSingletonFactory* m_older = nullptr;

  static FrameworkSingletonFactory* s_pFactoryList;
};

} // namespace tsr

// Defines Class::Instance() with its own slot.
#define TSR_DEFINE_SINGLETON_INSTANCE(Class)                                                                 \
  Class& Class::Instance() {                                                                                 \
    static ::tsr::FrameworkSingletonFactory s_factory;                                                       \
    return s_factory.GetObject<Class>();                                                                     \
  }
