/*
 * Keeps two name spaces for each object kind, a main one and a loading one, and puts each new
 * object of those kinds into the space its kind points at. The constructor hooks add and remove
 * callbacks onto each kind's class and name-change callbacks onto every space. Each callback is
 * tagged with the resolver's address, and the destructor removes them by that tag. SetDefault and
 * SetDefaultKind move kinds between the spaces: switching a kind to main first runs ResolveAll and
 * then merges its loading space into main. Name changes from any space are passed on to the
 * resolver's own OnNameChanged listeners.
 */
#include "ZnResolver.h"

#include "CEBData.h"
#include "CEBRepository.h"
#include "ZnContext.h"
#include "ZnGeometry.h"
#include "ZnImage.h"
#include "ZnNode.h"
#include "ZnShader.h"
#include "ZnSound.h"

// The resolver's callback on one class's OnAdd or OnRemove.
template <class Class>
class ZnResolverClassSignal : public CEBBaseSignal<Class *> {
public:
  // The resolver's address doubles as the signal's data, which is how Disconnect later finds and
  // removes exactly these callbacks.
  ZnResolverClassSignal(ZnResolver *resolver, ZnResolver::EKind kind, bool add)
      : CEBBaseSignal<Class *>(reinterpret_cast<uintptr_t>(resolver)), m_pResolver(resolver), m_Kind(kind),
        m_Add(add) {}
  // m_Add picks the direction: an add places the object in its kind's current space, and a remove
  // detaches it from any space.
  void Emit(Class *object) override {
    if (m_Add)
      m_pResolver->OnObjectAdd(object, m_Kind);
    else
      m_pResolver->OnObjectRemove(object);
  }

private:
  ZnResolver *m_pResolver;
  ZnResolver::EKind m_Kind;
  bool m_Add;
};

namespace {

// Indexed by EKind, so the entries must stay in the enum's order, which the Connect calls in the
// constructor also follow.
constexpr uint32_t g_KindClassIds[ZnResolver::KindCount] = {ZnGeometry::m_ClassId, ZnImage::m_ClassId,
                                                            ZnNode::m_ClassId, ZnShader::m_ClassId,
                                                            ZnSound::m_ClassId};

// Registers two heap-allocated signals per class; the class's signal array takes them, and
// Disconnect asks it to delete them.
template <class Class>
void Connect(ZnResolver *resolver, ZnResolver::EKind kind) {
  Class::OnAddConnectSignal(new ZnResolverClassSignal<Class>(resolver, kind, true));
  Class::OnRemoveConnectSignal(new ZnResolverClassSignal<Class>(resolver, kind, false));
}

template <class Class>
void Disconnect(ZnResolver *resolver) {
  // Class events leave the callback to the listener.
  ebDisconnectSignalByData(Class::OnAddSignalArray, reinterpret_cast<uintptr_t>(resolver), true);
  ebDisconnectSignalByData(Class::OnRemoveSignalArray, reinterpret_cast<uintptr_t>(resolver), true);
}

} // namespace

// Connecting runs once per kind, and the order does not matter, since each signal carries its own
// kind.
ZnResolver::ZnResolver() : OnNameChangedSignalArray(64) {
  Connect<ZnGeometry>(this, Geometry);
  Connect<ZnImage>(this, Image);
  Connect<ZnNode>(this, Node);
  Connect<ZnShader>(this, Shader);
  Connect<ZnSound>(this, Sound);
  // The same address tag is put on the name-change signals, so the destructor can detach them from
  // each space with one call.
  const auto data = reinterpret_cast<uintptr_t>(this);
  for (auto *spaces : {&m_MainSpaces, &m_LoadingSpaces})
    for (CEBNameSpace<CEBFactoryObject> &space : *spaces)
      space.OnChangedConnectSignal(new CEBSignalM<ZnResolver, void *, CEBString>(this, &ZnResolver::OnNameChanged, data));
}

// Teardown runs in the reverse order of the constructor, and the global resolver slot is cleared
// only when it still names this resolver.
ZnResolver::~ZnResolver() {
  if (CEBData::GetResolver() == this)
    CEBData::SetResolver(nullptr);
  Disconnect<ZnGeometry>(this);
  Disconnect<ZnImage>(this);
  Disconnect<ZnNode>(this);
  Disconnect<ZnShader>(this);
  Disconnect<ZnSound>(this);
  const auto data = reinterpret_cast<uintptr_t>(this);
  for (auto *spaces : {&m_MainSpaces, &m_LoadingSpaces})
    for (CEBNameSpace<CEBFactoryObject> &space : *spaces) {
      space.OnChangedDisconnectSignalByData(data);
      // Objects that outlive the resolver must not stay linked to its spaces.
      space.Merge(nullptr);
    }
  // Deleting the outward listeners comes last, so no callback removed above can reach them halfway
  // through teardown.
  OnNameChangedSignalArray.DeleteAll();
}

// Returns the first kind in table order whose class the id derives from, and KindCount when there
// is none; callers treat KindCount as "not resolvable".
ZnResolver::EKind ZnResolver::KindOf(uint32_t classId) {
  for (int kind = 0; kind < KindCount; ++kind)
    if (CEBRepository::IsDerivedFrom(classId, g_KindClassIds[kind]))
      return EKind(kind);
  return KindCount;
}

// A class id outside every kind yields null. Otherwise the name is looked up only in the space
// that kind currently points at, main or loading.
void *ZnResolver::Find(CEBString name, uint32_t classId) {
  const EKind kind = KindOf(classId);
  if (kind == KindCount)
    return nullptr;
  auto *member = static_cast<CEBNameable<CEBFactoryObject> *>(GetSpace(kind)->Find(name, 0));
  // References are filled as factory-object pointers.
  return static_cast<CEBFactoryObject *>(member);
}

// Out-of-range kinds, KindCount among them, give null instead of indexing past the arrays.
CEBNameSpace<CEBFactoryObject> *ZnResolver::GetSpace(EKind kind) {
  if (kind < 0 || kind >= KindCount)
    return nullptr;
  // A kind switched to default looks in the main space; otherwise it looks in the loading space
  // that receives objects created during a read.
  return m_Default[kind] ? &m_MainSpaces[kind] : &m_LoadingSpaces[kind];
}

// Setting the value a kind already has does nothing, so the merge below never runs twice for the
// same kind.
void ZnResolver::SetDefaultKind(EKind kind, bool value) {
  if (m_Default[kind] == value)
    return;
  // Pending names are bound while the loaded objects are still apart, and
  // still found in their space.
  if (value)
    ResolveAll();
  // The flag flips only after ResolveAll, because pending names must still be looked up in the
  // loading space, where the new objects are.
  m_Default[kind] = value;
  if (value)
    Merge(kind);
}

// Does nothing only when every kind already has the wanted value; a mixed state always goes on.
void ZnResolver::SetDefault(bool value) {
  bool same = true;
  for (bool current : m_Default)
    same = same && current == value;
  if (same)
    return;
  // Taking the old flags before filling lets only the kinds that were on loading be merged. If
  // Geometry alone was on main, the other four merge and Geometry does not.
  const std::array<bool, KindCount> was = m_Default;
  if (value)
    ResolveAll();
  m_Default.fill(value);
  if (!value)
    return;
  // Merging runs only when switching to main; switching to loading leaves both spaces as they are.
  for (int kind = 0; kind < KindCount; ++kind)
    if (!was[kind])
      Merge(EKind(kind));
}

void ZnResolver::Merge(EKind kind) { m_LoadingSpaces[kind].Merge(&m_MainSpaces[kind]); }

// A null object is ignored. Otherwise the object joins the space its kind points at right now, so
// toggling the defaults changes where later objects land.
void ZnResolver::OnObjectAdd(ZnUnknown *object, EKind kind) {
  if (object)
    object->SetNameSpace(GetSpace(kind));
}

// Detaching on remove keeps a destroyed object out of any space it was put in.
void ZnResolver::OnObjectRemove(ZnUnknown *object) {
  if (object)
    object->SetNameSpace(nullptr);
}

// The connection data is ignored; every name change from any space is passed on unchanged to the
// outward listeners.
void ZnResolver::OnNameChanged(void *object, CEBString name, uintptr_t) { OnNameChangedEmitSignal(object, name); }

void ZnResolver::OnNameChangedEmitSignal(void *object, CEBString name) {
  ebEmitSignal<void *, CEBString>(OnNameChangedSignalArray, object, name);
}

uint32_t ZnResolver::OnNameChangedConnectSignal(ZnResolverNameSignal *signal) {
  return ebConnectSignal(OnNameChangedSignalArray, signal);
}

void ZnResolver::OnNameChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnNameChangedSignalArray, data, true);
}

void ZnResolver::OnNameChangedDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnNameChangedSignalArray, id, true);
}

// Goes through the context's current resolver, and does nothing when the context has none.
void ZnResolver::ForgetIn(const void *block, std::size_t bytes) {
  if (ZnResolver *resolver = ZnContext::GetResolver())
    resolver->Forget(block, bytes);
}
