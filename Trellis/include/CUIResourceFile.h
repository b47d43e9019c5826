#pragma once

#include "TrellisExport.h"

class CEBSaveFileBatch;
class CEBString;
class ZnResource;

// Resource files (".znr") of the editor's commands: one resource each.
class TRELLIS_API CUIResourceFile {
public:
  CUIResourceFile() = delete;

  // A new resource, its path name the file's; null when the file or its
  // node text cannot be opened or holds no resource, logged with the path
  // (after the reader's reason).
  static ZnResource *Load(const CEBString &path);
  // Writes the resource with its converter path name and path name set to
  // the file. The file is replaced whole or not at all: a failure keeps the
  // old file and the resource's paths, and is logged. With a batch the file
  // only goes into it, to be put in place by the batch's Commit(); the
  // resource keeps the file's paths then, which a caller whose batch fails
  // gives back.
  static bool Save(const CEBString &path, ZnResource *resource, CEBSaveFileBatch *batch = nullptr);
};
