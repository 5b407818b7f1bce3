#pragma once

typedef void CURL;

namespace tsr::impl {

// Owns one easy handle; every library failure becomes a tsr::Exception.
class CurlEasySession {
public:
  CurlEasySession();
  ~CurlEasySession();
  CurlEasySession(const CurlEasySession&) = delete;
  CurlEasySession& operator=(const CurlEasySession&) = delete;

  CURL* GetHandle() const { return m_handle; }
  void SetOpt(int option, bool value);
  void SetOpt(int option, long value);
  void SetOpt(int option, const char* value);
  void SetOpt(int option, void* value);
  // Callbacks go through their own overload: a function pointer is not a void*.
  template <class Function> void SetCallback(int option, Function* function) {
    SetFunction(option, reinterpret_cast<void (*)()>(function));
  }
  long GetInfo(int info) const;
  void Perform();

private:
  void SetFunction(int option, void (*function)());
  void Check(int result) const;

  CURL* m_handle;
};

} // namespace tsr::impl
