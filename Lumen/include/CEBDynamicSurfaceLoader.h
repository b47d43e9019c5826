#pragma once

#include <cstdint>
#include <utility>

#include "CEBFactoryObject.h"
#include "CEBSaveFailure.h"
#include "CEBString.h"
#include "LumenExport.h"

class CEBSurface;

// Reads or writes frame sequences (films). The library calls none of these
// operations: they belong to the loaders that implement them.
class LUMEN_API CEBDynamicSurfaceLoader : public CEBFactoryObject {
public:
  static constexpr uint32_t ClassId = 105;

  CEBDynamicSurfaceLoader();
  ~CEBDynamicSurfaceLoader() override;

  uint32_t GetClassId() override;

  // Opens a film for reading.
  virtual bool BeginLoad(CEBString path) = 0;
  // Whether the file's contents can be read.
  virtual bool CanLoad(CEBString path) = 0;
  // Opens a film for writing frames like the template frame at the rate.
  virtual bool BeginSave(CEBString path, CEBSurface *frame, float rate, uint32_t flags) = 0;
  virtual bool EndSave() = 0;
  virtual bool SeekFrame(int32_t index) = 0;
  virtual bool SetFrameRate(float rate) = 0;
  virtual bool LoadFrame(int32_t index, CEBSurface *frame) = 0;
  virtual bool SaveFrame(int32_t index, CEBSurface *frame) = 0;
  virtual bool EndLoad() = 0;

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
