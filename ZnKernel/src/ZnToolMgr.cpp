/*
 * Creates one instance of each repository class derived from the tool class id. On each
 * node-selection or scene change it asks every tool whether it supports the selected nodes, then
 * adds it to or removes it from m_ToolArray and announces that. m_RecentTools keeps the tools in
 * order of last selection, so the most recent tool still offered is selected again. UnInitialize
 * unselects and releases the tools, and Initialize and the destructor both run it.
 */
#include "ZnToolMgr.h"

#include "CEBLog.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "ZnContext.h"
#include "ZnSelectionMgr.h"
#include "ZnTool.h"

#include <memory>

// m_pSceneSignal keeps ownership of the scene listener, which is connected through its raw
// pointer. The other two listeners are handed over as new objects, and only their ids are kept.
ZnToolMgr::ZnToolMgr() {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  m_NodeSelectionSignalId = selection->OnNodeSelectionChangedConnectSignal(
      new CEBSignalM<ZnToolMgr>(this, &ZnToolMgr::OnNodeSelectionChanged, 0));
  auto scene = std::make_unique<CEBSignalM<ZnToolMgr, ZnSceneNode *, ZnSceneNode *>>(
      this, &ZnToolMgr::OnSceneChanged, 0);
  ZnContext::OnSceneChangedConnectSignal(scene.get());
  m_pSceneSignal = std::move(scene);
  m_ToolSelectSignalId =
      selection->OnToolSelectConnectSignal(new CEBSignalM<ZnToolMgr, ZnTool *>(this, &ZnToolMgr::OnToolSelect, 0));
}

ZnToolMgr::~ZnToolMgr() {
  // Releases the tools and the picking state before the listeners are disconnected below.
  UnInitialize(0);
  // The selection manager and the context's arrays are built before this
  // manager and outlive it.
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->OnToolSelectDisconnectSignalById(m_ToolSelectSignalId);
  ZnContext::OnSceneChangedDisconnectSignalById(m_pSceneSignal->GetId());
  selection->OnNodeSelectionChangedDisconnectSignalById(m_NodeSelectionSignalId);
  ZnDeleteSignals(OnToolRemoveSignalArray);
  ZnDeleteSignals(OnToolAddSignalArray);
}

// The flags reach only UnInitialize, which ignores them. With a zero buffer size, Select returns
// null.
bool ZnToolMgr::Initialize(uint32_t flags, uint32_t selectBufferSize) {
  UnInitialize(flags);
  m_SelectBufferSize = selectBufferSize;
  if (selectBufferSize)
    m_pSelectBuffer = std::make_unique<uint32_t[]>(selectBufferSize);

  std::unique_ptr<CEBPtrArray<CEBRepositoryEntry>> entries(CEBRepository::GetEntriesDerivedFrom(ZnTool::m_ClassId));
  for (int32_t i = 0; entries && i < entries->GetSize(); ++i) {
    CEBRepositoryEntry *entry = entries->GetAt(i);
    auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(entry->GetClassId(), nullptr, 0));
    auto *tool = dynamic_cast<ZnTool *>(object);
    if (!tool) {
      // A class that derives from the tool id in the repository only.
      if (object)
        object->Release();
      CEBLog::Warning(CEBString("Could not create tool [") + entry->GetPopularName() + "]");
      continue;
    }
    // The lists grow together, so index i of m_Entries and of m_Tools names the same class;
    // OnNodeSelectionChanged relies on that.
    m_Entries.AddLast(entry);
    m_Tools.AddLast(tool);
    m_RecentTools.AddTail(tool);
  }
  m_Initialized = true;
  // Fills the offered tools for the node selection already present.
  OnNodeSelectionChanged(0);
  return true;
}

void ZnToolMgr::UnInitialize(uint32_t) {
  m_Initialized = false;
  m_Entries.RemoveAll(true);
  // Emptied before the releases, whose unselection re-enters this manager.
  CEBPtrArray<ZnTool> tools(m_Tools);
  m_Tools.RemoveAll(true);
  m_ToolArray.RemoveAll(true);
  m_RecentTools.RemoveAll();
  // Unselected here: at the kernel's stop the selection manager no longer
  // hears objects leave, and a selected tool must not outlive its release.
  if (tools.GetSize() > 0) {
    ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
    selection->Block();
    for (int32_t i = tools.GetSize() - 1; i >= 0; --i)
      selection->UnSelect(tools.GetAt(i));
    selection->UnBlock();
  }
  for (int32_t i = tools.GetSize() - 1; i >= 0; --i)
    tools.GetAt(i)->Release();
  // Empties the hit records before the buffer they point into is freed.
  ClearSelection();
  m_pSelectBuffer.reset();
  m_SelectBufferSize = 0;
  m_PickNames.clear();
  m_PickNameOf.clear();
}

// Searches every created tool by class id, whether offered or not. Returns null before Initialize
// or when no tool has that id.
ZnTool *ZnToolMgr::GetCachedTool(uint32_t classId) {
  for (int32_t i = 0; i < m_Tools.GetSize(); ++i)
    if (m_Tools.GetAt(i)->GetClassId() == classId)
      return m_Tools.GetAt(i);
  return nullptr;
}

void ZnToolMgr::OnNodeSelectionChanged(uintptr_t) {
  // Until Initialize the manager has no tools and leaves the tool selection
  // to whoever makes one.
  if (!m_Initialized)
    return;
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  // Copies: listeners of the announcements below may re-initialize.
  CEBPtrArray<CEBRepositoryEntry> entries(m_Entries);
  CEBPtrArray<ZnTool> tools(m_Tools);
  for (int32_t i = 0; i < entries.GetSize(); ++i) {
    // Index i of the copies pairs an entry with its tool, as Initialize built them.
    if (tools.GetAt(i)->Supports(selection->GetMultipleNodes()))
      Add(entries.GetAt(i));
    else
      Remove(entries.GetAt(i));
  }
  // The head is the tool selected last, since OnToolSelect puts it there; the first of these that
  // is still offered is selected again.
  for (auto it = m_RecentTools.GetHeadIterator(); !it.IsEnd(); ++it) {
    if (m_ToolArray.FindFirst(it.GetO()) >= 0) {
      selection->Select(it.GetO());
      return;
    }
  }
  // No recent tool is offered, so no tool stays selected.
  selection->UnSelectTools();
}

void ZnToolMgr::OnSceneChanged(ZnSceneNode *, ZnSceneNode *, uintptr_t) { OnNodeSelectionChanged(0); }

// Moves the tool to the head of the recent list, adding it if absent: [A, B, C] with C selected
// becomes [C, A, B].
void ZnToolMgr::OnToolSelect(ZnTool *tool, uintptr_t) {
  if (auto *item = m_RecentTools.FindFirst(tool))
    m_RecentTools.Remove(item);
  m_RecentTools.AddHead(tool);
}

// Only a tool this manager created can be offered, and only once. The announcement comes only when
// the tool is newly added.
void ZnToolMgr::Add(CEBRepositoryEntry *entry) {
  ZnTool *tool = Get(&m_Tools, entry);
  if (!tool || Get(&m_ToolArray, entry))
    return;
  m_ToolArray.AddLast(tool);
  OnToolAddEmitSignal(tool);
}

void ZnToolMgr::Remove(CEBRepositoryEntry *entry) {
  ZnTool *tool = Get(&m_ToolArray, entry);
  if (!tool)
    return;
  ZnContext::GetSelectionMgr()->UnSelect(tool);
  m_ToolArray.RemoveFirst(tool);
  OnToolRemoveEmitSignal(tool);
}

// Returns the first tool with the entry's class id, or null.
ZnTool *ZnToolMgr::Get(CEBPtrArray<ZnTool> *tools, CEBRepositoryEntry *entry) {
  for (int32_t i = 0; i < tools->GetSize(); ++i)
    if (tools->GetAt(i)->GetClassId() == entry->GetClassId())
      return tools->GetAt(i);
  return nullptr;
}

ZnTool *ZnToolMgr::Get(CEBPtrList<ZnTool> *tools, CEBRepositoryEntry *entry) {
  for (auto it = tools->GetHeadIterator(); !it.IsEnd(); ++it)
    if (it.GetO() && it.GetO()->GetClassId() == entry->GetClassId())
      return it.GetO();
  return nullptr;
}

void ZnToolMgr::OnToolAddEmitSignal(ZnTool *tool) { ebEmitSignal<ZnTool *>(OnToolAddSignalArray, tool); }

void ZnToolMgr::OnToolRemoveEmitSignal(ZnTool *tool) { ebEmitSignal<ZnTool *>(OnToolRemoveSignalArray, tool); }
