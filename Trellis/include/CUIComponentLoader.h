#pragma once

#include "TrellisExport.h"

#include "CEBPtrArray.h"
#include "CEBString.h"
#include "CUIComponent.h"

class CEBNodeParser;

// Builds a tree of UI components from a layout text:
//
//   Array { <class name> { <the component's properties> } ... }
//   Root { "<name of the root component>" }
//   Tree { Node { Parent { "<name>" } Child { "<name>" } Properties { ... } } ... }
//
// It creates every listed component, finds the root, and lets each parent
// read where each child goes (CUIComponent::OnReadChild). The loader holds
// plain pointers: the components it made are the caller's, also after a
// failed load.
class TRELLIS_API CUIComponentLoader {
public:
  CUIComponentLoader() = default;
  CUIComponentLoader(const CUIComponentLoader &other) = default;
  CUIComponentLoader &operator=(const CUIComponentLoader &other) = default;
  virtual ~CUIComponentLoader();

  // True only when all three parts were read; *root is the root component or
  // null.
  virtual bool Load(CEBNodeParser &parser, CUIComponent **root);
  // The layout is read only: writes nothing, false.
  virtual bool Save(CEBNodeParser &parser, CUIComponent *root);

  // The body of "Array": appends each component made. A class that is
  // unknown or no component is logged and skipped; false when an entry
  // cannot be read or skipped.
  static bool LoadArray(CEBNodeParser &parser, CEBPtrArray<CUIComponent> *array);
  bool LoadArray(CEBNodeParser &parser);
  // The body of "Tree": stops at the first error.
  bool LoadTree(CEBNodeParser &parser);

  // The first component of the last loads with that name, ignoring case.
  CUIComponent *Find(const CEBString &name);
  CEBPtrArray<CUIComponent> *GetArray() { return &m_Array; }

private:
  // Reads the name under key and finds its component; null, logged with the
  // role, when none has that name.
  CUIComponent *ReadReference(CEBNodeParser &parser, const char *key, const char *role, CEBString &name);

  CEBPtrArray<CUIComponent> m_Array{64};
};
