#pragma once

#include "CEBFactoryObject.h"
#include "CEBString.h"
#include "ZnKernelExport.h"

#include <cstdint>

class ZnNode;

// The base of the plug-in classes that import and export foreign scene
// formats. The scene manager chooses one by file name or class id and hands
// it an absolute path.
class ZNKERNEL_API ZnSceneLoader : public CEBFactoryObject {
public:
  static constexpr uint32_t m_ClassId = 251;

  ZnSceneLoader() = default;
  ~ZnSceneLoader() override;

  uint32_t GetClassId() override;
  // Reads the file into the scene under node; false here.
  virtual bool Load(CEBString path, ZnNode *node);
  // Writes node (and what it holds) to the file; false here.
  virtual bool Save(CEBString path, ZnNode *node);

protected:
  ZnSceneLoader(const ZnSceneLoader &other) = default;
};
