#pragma once

namespace Engine {

// One block of a chain of element blocks; the elements follow the header.
struct CAllocPlex {
  CAllocPlex* pNext;

  void* data() { return this + 1; }

  static CAllocPlex* Create(CAllocPlex*& pHead, int nMax, int cbElement);
  void FreeDataChain();
};

} // namespace Engine
