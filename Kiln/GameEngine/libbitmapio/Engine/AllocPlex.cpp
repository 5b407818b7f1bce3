/*
 * Allocates element blocks with malloc and links each at the head of a chain, which FreeDataChain
 * releases from the given block onwards.
 */
#include "Engine/AllocPlex.h"

#include <cstdlib>
#include <new>

#include "Engine/Assert.h"

namespace Engine {

CAllocPlex* CAllocPlex::Create(CAllocPlex*& pHead, int nMax, int cbElement) {
  ENGINE_ASSERT(nMax > 0 && cbElement > 0);
  size_t bytes = sizeof(CAllocPlex) + static_cast<size_t>(nMax) * static_cast<size_t>(cbElement);
  auto* block = static_cast<CAllocPlex*>(std::malloc(bytes));
  if (!block)
    throw std::bad_alloc();
  block->pNext = pHead;
  pHead = block;
  return block;
}

void CAllocPlex::FreeDataChain() {
  CAllocPlex* block = this;
  while (block) {
    // Taken before the free, since the link lies inside the block.
    CAllocPlex* next = block->pNext;
    std::free(block);
    block = next;
  }
}

} // namespace Engine
