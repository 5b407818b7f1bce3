/*
 * Owns the frames of one particle type and links them to their manager and, by index, to their
 * atlas.
 */
#pragma once

#include <memory>
#include <vector>

class MP_Manager;
#include <Tessera/Particles/Magic/MP_Frame.h>

// The frames of one particle type; they sit in the atlas of one template.
class MP_FrameList {
public:
  explicit MP_FrameList(MP_Manager* manager) : m_manager(manager) {}
  virtual ~MP_FrameList();
  MP_FrameList(const MP_FrameList&) = delete;
  MP_FrameList& operator=(const MP_FrameList&) = delete;

  void AddFrame(MP_Frame* frame);
  MP_Frame* GetFrame(int index) const;
  int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
  MP_Manager& GetManager() const { return *m_manager; }
  int GetAtlasIndex() const { return m_atlasIndex; }
  void SetAtlasIndex(int index) { m_atlasIndex = index; }

private:
  // Borrowed, not owned; GetManager dereferences it, so it must be non-null and outlive the list.
  MP_Manager* m_manager;
  std::vector<std::unique_ptr<MP_Frame>> m_frames;
  // -1 means no atlas index has been set yet.
  int m_atlasIndex = -1;
};
