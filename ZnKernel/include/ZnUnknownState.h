#pragma once

#include "ZnState.h"

#include <cstdint>
#include <memory>

class ZnResource;
class ZnUnknown;

// A kernel object (an image, shader, sound or node: the kinds that object
// resources keep), or the fact that no object of that id exists. The swap
// takes away the object that exists (keeping a copy) and brings back the
// stored one with its id; an object that cannot be copied is left in place.
class ZNKERNEL_API ZnUnknownState : public ZnState {
public:
  // No object of this id exists (recorded right after one was created).
  explicit ZnUnknownState(unsigned short id);
  // The object as it is now.
  explicit ZnUnknownState(ZnUnknown *object);
  ~ZnUnknownState() override;

  void OnUndo() override;
  void OnRedo() override;

private:
  void Replace();

  uint16_t m_ObjectId;
  // Null: the object did not exist.
  std::unique_ptr<ZnResource> m_pResource;
};
