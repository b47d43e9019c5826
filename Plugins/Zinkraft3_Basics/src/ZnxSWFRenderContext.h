#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ZnRenderContext.h"
#include "ZnRenderContextEntry.h"

// Renders a scene into one SWF film instead of pixels: on the frame where
// an animation cell, a sketch or a text is first met it defines the
// node's characters (a JPEG bitmap in a rectangle, one shape per curve, a
// font and a text per line), and on every frame it places, moves, recolours
// and removes them as the scene's drawing order and the nodes' matrices
// and colours say. The scene is drawn into a pbuffer of the module's own
// only so that every node keeps its model-view matrix; no pixel is read.
// The film, folder + prefix + ".swf" from the render preferences, is
// written once: by Finish, or else by Destroy.
class ZnxSWFRenderContext final : public ZnRenderContext {
public:
  static constexpr uint32_t m_ClassId = 2058;

  ZnxSWFRenderContext();
  ~ZnxSWFRenderContext() override;
  ZnxSWFRenderContext(const ZnxSWFRenderContext &) = delete;
  ZnxSWFRenderContext &operator=(const ZnxSWFRenderContext &) = delete;

  uint32_t GetClassId() override { return m_ClassId; }
  // Finishes an earlier film first, then starts a new one whose first tag is
  // the scene's background colour. False, with the reason logged, when the
  // offscreen context cannot be made; Render then does nothing.
  bool Create(ZnRenderFormat format) override;
  // Writes the film when it has a frame and was not written, then lets go
  // of everything.
  void Destroy() override;
  // No pixels.
  CEBSurface *GetSurface() override { return nullptr; }
  // Adds one frame. Leaves the caller's GL and toolkit contexts current.
  void Render(ZnSceneNode *scene, ZnCameraNode *camera, float time) override;

  // Writes the film now; true when it was written (now or before) or has no
  // frame to write, false with the reason logged when it could not be.
  bool Finish();
  // Why Finish could not write the film: the system's reason ("No space
  // left on device") or the writer's; empty when nothing failed.
  std::string GetWriteError() const;

  // Where the film goes: the render folder (absolute against the open
  // scene's), one "/" unless it is empty or ends in one, the prefix, ".swf".
  static std::string FilmPath();

private:
  struct Film;
  std::unique_ptr<Film> m_pFilm;
};

// Lists the module for every size the display's OpenGL can draw; it makes
// no pixels, so its format has no components.
class ZnxSWFRenderContextEntry final : public ZnRenderContextEntry {
public:
  using ZnRenderContextEntry::ZnRenderContextEntry;
  // What an offscreen layer draws whole, within the film's coordinates.
  ZnRenderFormat GetLargestFormat() override;
  CEBFormat GetFormat() override { return CEBFormat(); }
};
