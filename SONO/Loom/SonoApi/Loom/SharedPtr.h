#pragma once

namespace Loom {

// Count block of a shared object (plain, not atomic count).
class cSharedRefCountBase {
public:
  virtual ~cSharedRefCountBase() = default;
  void AddRef() { ++mCount; }
  // Deletes the block (and so the object) when the count was 1.
  void Release() {
    if (--mCount <= 0)
      delete this;
  }
  int Count() const { return mCount; }
  virtual void* Object() const = 0;

private:
  int mCount = 1;
};

template <class T> class cSharedRefCount : public cSharedRefCountBase {
public:
  explicit cSharedRefCount(T* object) : mpObject(object) {}
  ~cSharedRefCount() override { delete mpObject; }
  void* Object() const override { return mpObject; }
  T* Get() const { return mpObject; }

private:
  T* mpObject;
};

// A handle on a count block, or null.
class cSharedPtrBase {
public:
  cSharedPtrBase() = default;
  cSharedPtrBase(const cSharedPtrBase& other) { Copy(other); }
  cSharedPtrBase& operator=(const cSharedPtrBase& other) {
    if (this != &other)
      Copy(other);
    return *this;
  }
  virtual ~cSharedPtrBase() { Release(); }

  void Copy(const cSharedPtrBase& other) {
    cSharedRefCountBase* block = other.mpBlock;
    if (block)
      block->AddRef();
    Release();
    mpBlock = block;
  }
  void Release() {
    cSharedRefCountBase* block = mpBlock;
    mpBlock = nullptr;
    if (block)
      block->Release();
  }
  cSharedPtrBase* MakeNewClone() const { return new cSharedPtrBase(*this); }
  void* Object() const { return mpBlock ? mpBlock->Object() : nullptr; }
  int Count() const { return mpBlock ? mpBlock->Count() : 0; }
  bool IsNull() const { return mpBlock == nullptr; }

protected:
  void Adopt(cSharedRefCountBase* block) {
    Release();
    mpBlock = block;
  }

private:
  cSharedRefCountBase* mpBlock = nullptr;
};

template <class T> class cSharedPtr : public cSharedPtrBase {
public:
  cSharedPtr() = default;
  explicit cSharedPtr(T* object) { *this = object; }
  cSharedPtr(const cSharedPtr& other) : cSharedPtrBase(other) {}
  cSharedPtr& operator=(const cSharedPtr& other) {
    cSharedPtrBase::operator=(other);
    return *this;
  }
  // Releases the current block; a non-null object gets a new block with count 1.
  cSharedPtr& operator=(T* object) {
    Adopt(object ? new cSharedRefCount<T>(object) : nullptr);
    return *this;
  }
  T* Get() const { return static_cast<T*>(Object()); }
  T* operator->() const { return Get(); }
};

} // namespace Loom
