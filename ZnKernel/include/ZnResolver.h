#pragma once

#include "CEBNameSpace.h"
#include "CEBResolver.h"
#include "ZnKernelExport.h"

#include <array>
#include <cstddef>
#include <cstdint>

class ZnUnknown;

// A listener of OnNameChanged: (object, the name that was asked for).
using ZnResolverNameSignal = CEBBaseSignal<void *, CEBString>;

// The kernel's naming authority for the five kinds of objects that stored
// text refers to by name: geometries, images, nodes, shaders and sounds.
// Every live object of a kind is a member of the kind's name space, so names
// are unique per kind; Find answers a name within a kind. Each kind has a
// main space and a loading one: while a read keeps a kind apart (switch
// false), new objects of it gather in the loading space, names resolve among
// them only, and switching back merges them into the main space under names
// unique there.
class ZNKERNEL_API ZnResolver : public CEBResolver {
public:
  enum EKind : int { Geometry, Image, Node, Shader, Sound, KindCount };

  // All kinds on main; connected to the five classes' OnAdd and OnRemove.
  ZnResolver();
  // Nothing uses copies, and a copy would share members it cannot track.
  ZnResolver(const ZnResolver &) = delete;
  ZnResolver &operator=(const ZnResolver &) = delete;
  // Disconnects, and detaches the objects still named here (they keep their
  // names), so that none is left linked to a space that went.
  ~ZnResolver() override;

  // The member of that name, ignoring case, in the current space of the kind
  // that classId derives from; null for another class or an unknown name.
  void *Find(CEBString name, uint32_t classId) override;

  // The current space of a kind: main while its switch is true, else loading.
  CEBNameSpace<CEBFactoryObject> *GetGeometries() { return GetSpace(Geometry); }
  CEBNameSpace<CEBFactoryObject> *GetImages() { return GetSpace(Image); }
  CEBNameSpace<CEBFactoryObject> *GetNodes() { return GetSpace(Node); }
  CEBNameSpace<CEBFactoryObject> *GetShaders() { return GetSpace(Shader); }
  CEBNameSpace<CEBFactoryObject> *GetSounds() { return GetSpace(Sound); }
  CEBNameSpace<CEBFactoryObject> *GetSpace(EKind kind);

  // Switch one kind: true is main, false loading. Back to main resolves what
  // is pending first, then merges the loading space into the main one.
  void SetDefaultGeometry(bool value) { SetDefaultKind(Geometry, value); }
  void SetDefaultImage(bool value) { SetDefaultKind(Image, value); }
  void SetDefaultNode(bool value) { SetDefaultKind(Node, value); }
  void SetDefaultShader(bool value) { SetDefaultKind(Shader, value); }
  void SetDefaultSound(bool value) { SetDefaultKind(Sound, value); }
  // All five at once: one ResolveAll, then the merges in kind order.
  void SetDefault(bool value);
  bool IsDefault(EKind kind) const { return m_Default[kind]; }

  // The kind whose class classId derives from; KindCount for none.
  static EKind KindOf(uint32_t classId);

  // Event of this object: a member of one of the spaces changed its name.
  // Disconnecting destroys the callback.
  void OnNameChangedEmitSignal(void *object, CEBString name);
  uint32_t OnNameChangedConnectSignal(ZnResolverNameSignal *signal);
  void OnNameChangedDisconnectSignalByData(uintptr_t data);
  void OnNameChangedDisconnectSignalById(uint32_t id);

  // Drops the pending references into memory about to be freed, on the
  // context's resolver when there is one.
  static void ForgetIn(const void *block, std::size_t bytes);

protected:
  // A new object of a kind joins the kind's current space.
  void OnObjectAdd(ZnUnknown *object, EKind kind);
  // An object that goes leaves whichever space it is in.
  void OnObjectRemove(ZnUnknown *object);
  void OnNameChanged(void *object, CEBString name, uintptr_t data);

private:
  template <class Class>
  friend class ZnResolverClassSignal;

  void SetDefaultKind(EKind kind, bool value);
  void Merge(EKind kind);

  std::array<bool, KindCount> m_Default{true, true, true, true, true};
  std::array<CEBNameSpace<CEBFactoryObject>, KindCount> m_MainSpaces;
  std::array<CEBNameSpace<CEBFactoryObject>, KindCount> m_LoadingSpaces;
  CEBPtrArray<CEBSignal> OnNameChangedSignalArray;
};
