/*
 * Test helpers for the selection manager. SelectionEvents connects one recording signal to every
 * connect method of the manager: one per object kind for select and unselect, one for each change
 * event and one for the time range. It writes each emission as text into a list that Take returns
 * and then empties. An optional onEvent hook runs after each entry, so tests can act in the middle
 * of an announcement. Each signal carries the recorder's address as its data word, and the
 * destructor disconnects by that word, so the manager must still exist when a recorder is
 * destroyed. SelectionTest adds access to the context's selection manager and name formatting.
 */
#pragma once

#include "NodeFixture.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Writes every event of the selection manager into one list, as
// "Name(object name)" or "Name" for the kinds' change events.
class SelectionEvents {
public:
  // The signals are allocated here and handed to the manager; this class never deletes them.
  explicit SelectionEvents(ZnSelectionMgr *mgr) : m_pMgr(mgr) {
    Listen<CEBFactoryObject *>(&ZnSelectionMgr::OnObjectSelectConnectSignal, "ObjectSelect");
    Listen<CEBFactoryObject *>(&ZnSelectionMgr::OnObjectUnSelectConnectSignal, "ObjectUnSelect");
    Listen<ZnUnknown *>(&ZnSelectionMgr::OnUnknownSelectConnectSignal, "UnknownSelect");
    Listen<ZnUnknown *>(&ZnSelectionMgr::OnUnknownUnSelectConnectSignal, "UnknownUnSelect");
    Listen<ZnGeometry *>(&ZnSelectionMgr::OnGeometrySelectConnectSignal, "GeometrySelect");
    Listen<ZnGeometry *>(&ZnSelectionMgr::OnGeometryUnSelectConnectSignal, "GeometryUnSelect");
    Listen<ZnInterpolator *>(&ZnSelectionMgr::OnInterpolatorSelectConnectSignal, "InterpolatorSelect");
    Listen<ZnInterpolator *>(&ZnSelectionMgr::OnInterpolatorUnSelectConnectSignal, "InterpolatorUnSelect");
    Listen<ZnNode *>(&ZnSelectionMgr::OnNodeSelectConnectSignal, "NodeSelect");
    Listen<ZnNode *>(&ZnSelectionMgr::OnNodeUnSelectConnectSignal, "NodeUnSelect");
    Listen<ZnShader *>(&ZnSelectionMgr::OnShaderSelectConnectSignal, "ShaderSelect");
    Listen<ZnShader *>(&ZnSelectionMgr::OnShaderUnSelectConnectSignal, "ShaderUnSelect");
    Listen<ZnSound *>(&ZnSelectionMgr::OnSoundSelectConnectSignal, "SoundSelect");
    Listen<ZnSound *>(&ZnSelectionMgr::OnSoundUnSelectConnectSignal, "SoundUnSelect");
    Listen<ZnTool *>(&ZnSelectionMgr::OnToolSelectConnectSignal, "ToolSelect");
    Listen<ZnTool *>(&ZnSelectionMgr::OnToolUnSelectConnectSignal, "ToolUnSelect");
    Listen<ZnResource *>(&ZnSelectionMgr::OnResourceSelectConnectSignal, "ResourceSelect");
    Listen<ZnResource *>(&ZnSelectionMgr::OnResourceUnSelectConnectSignal, "ResourceUnSelect");
    Listen0(&ZnSelectionMgr::OnSelectionChangedConnectSignal, "SelectionChanged");
    Listen0(&ZnSelectionMgr::OnObjectSelectionChangedConnectSignal, "ObjectSelectionChanged");
    Listen0(&ZnSelectionMgr::OnUnknownSelectionChangedConnectSignal, "UnknownSelectionChanged");
    Listen0(&ZnSelectionMgr::OnGeometrySelectionChangedConnectSignal, "GeometrySelectionChanged");
    Listen0(&ZnSelectionMgr::OnInterpolatorSelectionChangedConnectSignal, "InterpolatorSelectionChanged");
    Listen0(&ZnSelectionMgr::OnNodeSelectionChangedConnectSignal, "NodeSelectionChanged");
    Listen0(&ZnSelectionMgr::OnShaderSelectionChangedConnectSignal, "ShaderSelectionChanged");
    Listen0(&ZnSelectionMgr::OnSoundSelectionChangedConnectSignal, "SoundSelectionChanged");
    Listen0(&ZnSelectionMgr::OnToolSelectionChangedConnectSignal, "ToolSelectionChanged");
    Listen0(&ZnSelectionMgr::OnResourceSelectionChangedConnectSignal, "ResourceSelectionChanged");
    // The time range is recorded as "TimeSelectionChanged(begin,end)".
    m_pMgr->OnTimeSelectionChangedConnectSignal(new TimeSignal(this));
  }
  ~SelectionEvents() {
    // Every callback carries this object as its data word.
    const auto data = reinterpret_cast<uintptr_t>(this);
    {
      // One disconnect for each of the 29 connections made in the constructor; any signal added
      // there needs a matching line here.
      m_pMgr->OnObjectSelectDisconnectSignalByData(data);
      m_pMgr->OnObjectUnSelectDisconnectSignalByData(data);
      m_pMgr->OnUnknownSelectDisconnectSignalByData(data);
      m_pMgr->OnUnknownUnSelectDisconnectSignalByData(data);
      m_pMgr->OnGeometrySelectDisconnectSignalByData(data);
      m_pMgr->OnGeometryUnSelectDisconnectSignalByData(data);
      m_pMgr->OnInterpolatorSelectDisconnectSignalByData(data);
      m_pMgr->OnInterpolatorUnSelectDisconnectSignalByData(data);
      m_pMgr->OnNodeSelectDisconnectSignalByData(data);
      m_pMgr->OnNodeUnSelectDisconnectSignalByData(data);
      m_pMgr->OnShaderSelectDisconnectSignalByData(data);
      m_pMgr->OnShaderUnSelectDisconnectSignalByData(data);
      m_pMgr->OnSoundSelectDisconnectSignalByData(data);
      m_pMgr->OnSoundUnSelectDisconnectSignalByData(data);
      m_pMgr->OnToolSelectDisconnectSignalByData(data);
      m_pMgr->OnToolUnSelectDisconnectSignalByData(data);
      m_pMgr->OnResourceSelectDisconnectSignalByData(data);
      m_pMgr->OnResourceUnSelectDisconnectSignalByData(data);
      m_pMgr->OnSelectionChangedDisconnectSignalByData(data);
      m_pMgr->OnObjectSelectionChangedDisconnectSignalByData(data);
      m_pMgr->OnUnknownSelectionChangedDisconnectSignalByData(data);
      m_pMgr->OnGeometrySelectionChangedDisconnectSignalByData(data);
      m_pMgr->OnInterpolatorSelectionChangedDisconnectSignalByData(data);
      m_pMgr->OnNodeSelectionChangedDisconnectSignalByData(data);
      m_pMgr->OnShaderSelectionChangedDisconnectSignalByData(data);
      m_pMgr->OnSoundSelectionChangedDisconnectSignalByData(data);
      m_pMgr->OnToolSelectionChangedDisconnectSignalByData(data);
      m_pMgr->OnResourceSelectionChangedDisconnectSignalByData(data);
      m_pMgr->OnTimeSelectionChangedDisconnectSignalByData(data);
    }
  }
  // Every signal points at this object, so a copy would leave them pointing at the original.
  SelectionEvents(const SelectionEvents &) = delete;
  SelectionEvents &operator=(const SelectionEvents &) = delete;

  // The events so far, joined by spaces; the list is emptied.
  std::string Take() {
    std::string all;
    for (const auto &e : m_Events)
      all += (all.empty() ? "" : " ") + e;
    m_Events.clear();
    return all;
  }
  // Called after each event is written down.
  std::function<void(const std::string &)> onEvent;

private:
  template <class T>
  static std::string NameOf(T *object) {
    return object ? std::string(object->GetName().GetView()) : "null";
  }

  // The event is stored before the hook runs, so the hook sees it already in the list.
  void Add(std::string event) {
    m_Events.push_back(event);
    if (onEvent)
      onEvent(event);
  }

  template <class T>
  class Signal : public CEBBaseSignal<T> {
  public:
    // The owner's address becomes the data word that the destructor disconnects by.
    Signal(SelectionEvents *owner, std::string name)
        : CEBBaseSignal<T>(reinterpret_cast<uintptr_t>(owner)), m_pOwner(owner), m_Name(std::move(name)) {}
    void Emit(T object) override { m_pOwner->Add(m_Name + "(" + NameOf(object) + ")"); }

  private:
    SelectionEvents *m_pOwner;
    std::string m_Name;
  };

  class Signal0 : public CEBBaseSignal<> {
  public:
    Signal0(SelectionEvents *owner, std::string name)
        : CEBBaseSignal<>(reinterpret_cast<uintptr_t>(owner)), m_pOwner(owner), m_Name(std::move(name)) {}
    void Emit() override { m_pOwner->Add(m_Name); }

  private:
    SelectionEvents *m_pOwner;
    std::string m_Name;
  };

  class TimeSignal : public CEBBaseSignal<float, float> {
  public:
    explicit TimeSignal(SelectionEvents *owner)
        : CEBBaseSignal<float, float>(reinterpret_cast<uintptr_t>(owner)), m_pOwner(owner) {}
    void Emit(float begin, float end) override {
      char text[64];
      // %g drops trailing zeros, so 1.0 and 4.0 are written "TimeSelectionChanged(1,4)".
      std::snprintf(text, sizeof text, "TimeSelectionChanged(%g,%g)", begin, end);
      m_pOwner->Add(text);
    }

  private:
    SelectionEvents *m_pOwner;
  };

  // Calls the given connect method with a new recorder; the id it returns is not used, since
  // disconnection goes by data word.
  template <class T>
  void Listen(uint32_t (ZnSelectionMgr::*connect)(CEBBaseSignal<T> *), const char *name) {
    (m_pMgr->*connect)(new Signal<T>(this, name));
  }
  void Listen0(uint32_t (ZnSelectionMgr::*connect)(CEBBaseSignal<> *), const char *name) {
    (m_pMgr->*connect)(new Signal0(this, name));
  }

  // Not owned; it must outlive this recorder.
  ZnSelectionMgr *m_pMgr;
  std::vector<std::string> m_Events;
};

class SelectionTest : public NodeTest {
protected:
  static ZnSelectionMgr *Selection() { return ZnContext::GetSelectionMgr(); }
  template <class T>
  static std::string Names(CEBPtrArray<T> *set) {
    std::string all;
    for (T *item : *set)
      all += (all.empty() ? "" : " ") + std::string(item->GetName().GetView());
    return all;
  }
  template <class T>
  static std::string NameOf(T *item) {
    return item ? std::string(item->GetName().GetView()) : "null";
  }
};
