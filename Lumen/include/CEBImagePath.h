#pragma once

#include "CEBString.h"
#include "LumenExport.h"

// A picture's path read as the file it names and, after a "#", the number of
// one image of that file ("anim.gif#2"). Folders and file names may hold "#"
// too, so a path that names an existing file or folder is that file, wherever
// its "#" stands; otherwise the file is the shortest part before a "#" that
// names an existing file, and where none does, the part before the first "#".
// Loaders and the surface manager read every path to load through this.
class LUMEN_API CEBImagePath {
public:
  explicit CEBImagePath(const CEBString &path);

  const CEBString &GetFile() const { return m_File; }
  // The text after the file's "#"; empty when the path is the file.
  const CEBString &GetImage() const { return m_Image; }
  bool HasImage() const { return m_HasImage; }
  // Whether the file (or a folder of that name) is there.
  bool Exists() const { return m_Exists; }

private:
  CEBString m_File;
  CEBString m_Image;
  bool m_HasImage = false;
  bool m_Exists = false;
};
