#pragma once

#include <cstdint>
#include <utility>

#include "CEBFactoryObject.h"
#include "CEBSaveFailure.h"
#include "CEBPtrArray.h"
#include "CEBString.h"
#include "LumenExport.h"

class CEBSurface;

// Reads image files into surfaces and writes surfaces to files. Instances
// are made by the class repository, as a rule through the surface manager.
class LUMEN_API CEBStaticSurfaceLoader : public CEBFactoryObject {
public:
  static constexpr uint32_t ClassId = 104;

  CEBStaticSurfaceLoader();
  ~CEBStaticSurfaceLoader() override;

  uint32_t GetClassId() override;

  // Whether the file's contents can be read (the library does not call it).
  virtual bool CanLoad(CEBString path) = 0;
  // Reads the file named by the absolute path (which may end in a "#" part
  // naming one image of the file) into the last surface of the array, which
  // is new and empty or is to be reloaded; may append further new surfaces.
  virtual bool LoadSurfaces(CEBString path, CEBPtrArray<CEBSurface> *surfaces, uint32_t argument) = 0;
  // Writes the surfaces to the file.
  virtual bool SaveSurfaces(CEBString path, CEBPtrArray<CEBSurface> *surfaces) = 0;
  // Whether the surfaces can be written (the library does not call it).
  virtual bool CanSave(CEBPtrArray<CEBSurface> *surfaces) = 0;

  // The flags of the object's repository entry; 0 when it has none.
  uint32_t GetFlags();

  // Why the last save failed, as far as the writer told; the writer clears
  // it when a save begins, so it is empty after one that succeeded.
  const CEBSaveFailure &GetSaveFailure() const { return m_SaveFailure; }

protected:
  void SetSaveFailure(CEBSaveFailure failure) { m_SaveFailure = std::move(failure); }

private:
  CEBSaveFailure m_SaveFailure;
};
