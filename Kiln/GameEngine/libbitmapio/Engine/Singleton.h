#pragma once

namespace Engine {

// Process-wide instance of T, created on first use and destroyed at exit.
template <class T> class CSingleton {
public:
  static T& GetSingleton() {
    static T instance;
    return instance;
  }
};

} // namespace Engine
