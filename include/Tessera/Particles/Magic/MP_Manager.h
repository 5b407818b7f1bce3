/*
 * Keeps the template emitters, frame lists and atlases of an effects file under one owner and
 * hands them out as raw pointers. Emitters and frame lists point back to the manager, so it must
 * outlive them, including copies held elsewhere. A frame list names its atlas by index.
 */
#pragma once

#include <MagicKit/MagicKit.h>

#include <memory>
#include <string>
#include <vector>

namespace tsr {
class Renderer;
}

class MP_Emitter;
class MP_FrameList;
class MP_Atlas;

// The kit's template emitters of one file with their frame lists and atlases.
class MP_Manager {
public:
  explicit MP_Manager(tsr::Renderer& renderer);
  // Defined out of line because destroying the unique_ptr members needs complete types, and this
  // header only forward declares them.
  virtual ~MP_Manager();
  MP_Manager(const MP_Manager&) = delete;
  MP_Manager& operator=(const MP_Manager&) = delete;

  void Initialization(int interpolation, int loopMode, bool positionAndDirectionMode, const char* tempFolder);
  void LoadFolder(HM_FILE file, const char* path);
  void LoadEmitter(HM_FILE file, const char* path);
  // The last two arguments are not used.
  void LoadTextures(const char* texturesPath, int atlasWidth, int atlasHeight, int = 0, float = 0);

  int GetEmitterCount() const { return static_cast<int>(m_emitters.size()); }
  MP_Emitter* GetEmitter(int index) const;
  MP_Emitter* GetEmitterByName(const char* name) const;
  void AddEmitter(MP_Emitter* emitter);
  int DuplicateEmitter(MP_Emitter* emitter);
  void Stop();
  void Update(double ms);
  // -2 when the kit cannot open the file, else -1 with every folder loaded.
  int LoadEmittersFromFile(const char* path);
  void CloseFiles();

  MP_FrameList* AddFrameList();
  MP_FrameList* GetFrameList(int index) const;
  int GetFrameListCount() const { return static_cast<int>(m_frameLists.size()); }
  MP_Atlas* AddFrameToAtlas(int index, MAGIC_TEXTURE* texture);
  MP_Atlas* GetAtlas(int index) const;

  tsr::Renderer& GetRenderer() const { return m_renderer; }
  const std::string& GetTexturesPath() const { return m_texturesPath; }
  const std::string& GetTempFolder() const { return m_tempFolder; }

private:
  // Members are destroyed in reverse order, so whatever the destructor body leaves goes atlases
  // first, then frame lists, then emitters.
  std::vector<std::unique_ptr<MP_Emitter>> m_emitters;
  std::vector<std::unique_ptr<MP_FrameList>> m_frameLists;
  std::vector<std::unique_ptr<MP_Atlas>> m_atlases;
  int m_interpolation = 1;
  // Starts at the value of e_MagicLoopMode_Loop.
  int m_loopMode = 1;
  bool m_positionAndDirectionMode = false;
  std::string m_texturesPath;
  std::string m_tempFolder;
  // A plain reference that adds no count, so the renderer must outlive the manager.
  tsr::Renderer& m_renderer;
};
