#pragma once

#include "CEBPtrArray.h"
#include "CEBRefCounter.h"
#include "CEBSignal.h"
#include "CEBString.h"

#include <array>
#include <cstdint>

class CEBFactoryObject;
class CEBNodeParser;
class CEBRepositoryEntry;
class CEBStream;

// A listener of OnAdd and OnRemove.
using CEBFactoryObjectSignal = CEBBaseSignal<CEBFactoryObject *>;

// The base of every object that the class repository creates by class id.
// Each object has a 16-bit id; the objects that the repository created are
// kept in one program-wide list of live objects (plain pointers, no
// references) and announced by OnAdd when they join it and by OnRemove when
// their last reference goes.
class KEYSTONE_API CEBFactoryObject : public CEBRefCounter {
public:
  // Flag bit of OnRead and OnWrite: the object id is part of the text.
  static constexpr uint32_t m_WithIdFlag = 1;
  // The id that stands for "no object"; the counter never hands it out.
  static constexpr uint16_t m_NoId = 0xFFFF;
  // Class id of this class, the root of every ancestor chain.
  static constexpr uint32_t m_ClassId = 100;

  // Reference count 0 and the next free id of the counter.
  CEBFactoryObject();
  ~CEBFactoryObject() override;

  // The release of the last reference first takes the object out of the
  // live-object list and announces OnRemove, then destroys it.
  int16_t Release() override;
  virtual uint32_t GetClassId();
  virtual CEBString GetName();
  virtual void SetName(CEBString name);
  // Appends every object this one refers to; flags choose what counts.
  virtual void GetReferences(CEBPtrArray<void> *references, uint32_t flags);
  // With m_WithIdFlag the value "Id" carries the object id; false only when
  // the parser fails. Subclasses add their own properties.
  virtual bool OnRead(CEBNodeParser &parser, uint32_t flags);
  virtual bool OnWrite(CEBNodeParser &parser, uint32_t flags);

  static uint16_t GetLastId() { return m_LastId; }
  // The next new object takes this id, unless a living object holds it.
  static void SetLastId(uint16_t id) { m_LastId = id; }
  uint16_t GetId() const { return m_Id; }
  void SetId(uint16_t id);
  // How many living objects hold the id.
  static uint32_t GetIdUses(uint16_t id) { return m_IdUses[id]; }

  // The live-object list itself.
  static CEBPtrArray<CEBFactoryObject> *GetArray() { return &m_Array; }
  // The first live object with that id; null when none.
  static CEBFactoryObject *GetObjectA(uint16_t id);

  // The repository entry of the class; null when it is not registered.
  CEBRepositoryEntry *GetEntry();
  // Of the entry. An unregistered class gives empty text, false and the
  // repository's empty stream.
  CEBString GetClassNameA();
  CEBString GetPopularName();
  bool IsDerivedFrom(uint32_t classId);
  // Rewound to position 0.
  CEBStream *GetDefaultStream();

  // A new object of the same class made from what this one writes (flags 0:
  // the copy keeps its own id); null on any failure. The caller owns its one
  // reference.
  CEBFactoryObject *Clone();

  // Class events: disconnecting leaves the callback object to the listener.
  static void OnAddEmitSignal(CEBFactoryObject *object);
  static uint32_t OnAddConnectSignal(CEBFactoryObjectSignal *signal);
  static void OnAddDisconnectSignalByData(uintptr_t data);
  static void OnAddDisconnectSignalById(uint32_t id);
  static void OnRemoveEmitSignal(CEBFactoryObject *object);
  static uint32_t OnRemoveConnectSignal(CEBFactoryObjectSignal *signal);
  static void OnRemoveDisconnectSignalByData(uintptr_t data);
  static void OnRemoveDisconnectSignalById(uint32_t id);

  static CEBPtrArray<CEBSignal> OnAddSignalArray;
  static CEBPtrArray<CEBSignal> OnRemoveSignalArray;

protected:
  // The copy takes a fresh id from the counter, so that it can live beside
  // its source; its reference count starts at 0.
  CEBFactoryObject(const CEBFactoryObject &other);
  CEBFactoryObject &operator=(const CEBFactoryObject &other);

private:
  // The counter's next id that no living object holds and that is not
  // m_NoId; after a wrap it must not give an undo state's id to a stranger.
  static uint16_t TakeId();
  static void HoldId(uint16_t id);
  static void DropId(uint16_t id);
  // The living objects of each id are chained, so that GetObjectA looks at
  // those only.
  void LinkId();
  void UnlinkId();

  static uint16_t m_LastId;
  // Use count of every id among the living objects.
  static std::array<uint32_t, 0x10000> m_IdUses;
  static CEBPtrArray<CEBFactoryObject> m_Array;

  uint16_t m_Id;
  CEBFactoryObject *m_pPreviousOfId = nullptr;
  CEBFactoryObject *m_pNextOfId = nullptr;
};

// The class is complete only here; the template itself carries the export.
extern template class CEBPtrArray<CEBFactoryObject>;
