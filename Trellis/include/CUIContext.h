#pragma once

#include "CEBPtrArray.h"
#include "CEBString.h"
#include "TrellisExport.h"

#include <cstdint>

class CEBFactoryObject;
class ZnGeometry;
class ZnInterpolator;
class ZnNode;
class ZnResource;
class ZnResourceMgr;
class ZnShader;
class ZnSound;
class ZnUnknown;
template <class T> class CEBNameable;

// The editing commands that several views share. Each command only records
// undo states into the pending step of the kernel's history; the view that
// started the user action ends it with Commit(label). A rename is a whole
// user action and commits itself. Every delete or
// clean-up call runs under one update lock, so it is announced once.
//
// Commands that work on several objects look each one up again by its id
// before touching it and try each id once: deleting one object may free
// another of the list, and an object may be listed twice.
class TRELLIS_API CUIContext {
public:
  CUIContext() = delete;

  // Registers the preference "TimeVisualization" (u8, default 0) and follows
  // its live value.
  static void Initialize();
  static void UnInitialize();

  // Kernel milliseconds to the unit the time views show (frames while
  // "TimeVisualization" is 0 or not registered yet, else seconds), and back.
  static float Convert(float ms);
  static float UnConvert(float value);

  // Saves the one object as an object resource on the clipboard; false for
  // null or when nothing could be saved.
  static bool CopyToClipboard(ZnGeometry *geometry);
  static bool CopyToClipboard(ZnShader *shader);
  static bool CopyToClipboard(ZnSound *sound);
  // Loads back the objects of the clipboard's last resource; false when
  // there is none or it holds no objects.
  static bool PasteFromClipboard();

  // Deletes an object that no live object references (false, and nothing
  // changes, when one does). The array forms return how many were NOT
  // deleted; clean-up walks the whole class and returns how many were.
  static bool DeleteGeometry(ZnGeometry *geometry);
  static uint32_t DeleteGeometry(CEBPtrArray<ZnGeometry> *geometries);
  static uint32_t DeleteGeometrySelection();
  static uint32_t CleanupGeometry();
  // A deleted shader takes its image with it when nothing else uses that.
  static bool DeleteShader(ZnShader *shader);
  static uint32_t DeleteShader(CEBPtrArray<ZnShader> *shaders);
  static uint32_t DeleteShaderSelection();
  static uint32_t CleanupShader();
  static bool DeleteSound(ZnSound *sound);
  static uint32_t CleanupSound();

  // Detaches the node from its parent (the subtree goes with it). A node
  // without a parent (the scene's root) is left alone.
  static void DeleteNode(ZnNode *node);
  // Deletes the nodes of which no ancestor is listed too, in list order.
  static void DeleteNode(CEBPtrArray<ZnNode> *nodes);
  static void DeleteNodeSelection();

  // Resources that the manager does not hold are left alone.
  static void DeleteResource(ZnResourceMgr *manager, ZnResource *resource);
  static void DeleteResource(ZnResourceMgr *manager, CEBPtrArray<ZnResource> *resources);
  static void DeleteResourceSelection(ZnResourceMgr *manager);

  // The user's rename of an object, one undo step "Rename". A blank name
  // (empty or only white space) is refused and the old name stays; the same
  // name records nothing. True when the object was renamed (its name space
  // may have numbered the name).
  static bool Rename(CEBNameable<CEBFactoryObject> *object, const CEBString &name);
  // The same rule for a resource; it has no object id to be found again by,
  // so its rename is not on the undo list.
  static bool Rename(ZnResource *resource, const CEBString &name);

  // Rescales the keys of [begin, end) onto [newBegin, newEnd) and brings the
  // channel's output to the current time. Opens no update lock: the caller
  // holds one.
  static void ScaleRange(ZnInterpolator *interpolator, float begin, float end, float newBegin, float newEnd);
  static void ScaleRange(CEBPtrArray<ZnInterpolator> *interpolators, float begin, float end, float newBegin,
                         float newEnd);
  // Every channel of each object's record.
  static void ScaleRange(CEBPtrArray<ZnUnknown> *objects, float begin, float end, float newBegin, float newEnd);

  // Commits the pending undo step under the label.
  static void Commit(const CEBString &label);

  // The live value of "TimeVisualization"; null outside Initialize and
  // UnInitialize.
  static uint8_t *m_pTimeVisualisation;
};
