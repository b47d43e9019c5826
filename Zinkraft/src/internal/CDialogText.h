#pragma once

#include "CEBPtrArray.h"
#include "CEBString.h"

class ZnNode;
class ZnShader;
class ZnUnknown;

// The dialog descriptions that the main window hands to the property dialog
// (class 216): its name, caption, button flags and one child node per sheet.
class CDialogText {
public:
  CDialogText() = delete;

  // One page per preference sheet (entries derived from 2208).
  static CEBString Preferences();
  // One configure sheet per selected node: its own (0x2000000 | class id),
  // else the record sheet (218); nodes with neither are skipped.
  static CEBString ConfigureNodes(const CEBPtrArray<ZnNode> *nodes);
  // One sheet per selected shader that has its own.
  static CEBString ConfigureShaders(const CEBPtrArray<ZnShader> *shaders);
  // One sheet per selected shader or node that has its own.
  static CEBString ConfigureUnknowns(const CEBPtrArray<ZnUnknown> *unknowns);

  // A string value as the node text writes it: in double quotes, a quote
  // inside doubled.
  static CEBString Quote(const CEBString &text);
};
