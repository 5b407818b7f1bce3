/*
 * Owns frames in the order they were added and answers an index out of range with null.
 */
#include <Tessera/Particles/Magic/MP_FrameList.h>

#include <Tessera/Particles/Magic/MP_Frame.h>

MP_FrameList::~MP_FrameList() = default;

void MP_FrameList::AddFrame(MP_Frame* frame) {
  m_frames.emplace_back(frame);
}

MP_Frame* MP_FrameList::GetFrame(int index) const {
  return index >= 0 && index < GetFrameCount() ? m_frames[static_cast<size_t>(index)].get() : nullptr;
}
