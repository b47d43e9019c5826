#pragma once

// Tool classes for tests, under class ids that no plug-in uses. Their entries
// answer Supports and QueryButtons as a test sets them; one class keeps the
// default entry operations, and one cannot be created. Also a node that draws
// a square, for picking.
#include "NodeKit.h"

#include <Keystone.h>
#include <ZnKernel.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zntest {

enum : uint32_t {
  ToolAId = 0x7E20,
  ToolBId = 0x7E21,
  ToolPlainId = 0x7E22,   // a ZnToolEntry that overrides nothing
  ToolBrokenId = 0x7E23,  // the factory makes nothing for it
  QuadNodeId = 0x7E24,
};

// A node of the node kit that draws a square of the given side, centred on
// its origin in its z = 0 plane.
class KitQuadNode : public TestNode {
public:
  uint32_t GetClassId() override { return QuadNodeId; }
  void OnDraw(uint32_t flags) override;
  double side = 20;
};

// A tool that counts the events the view gives it.
class KitTool : public ZnTool {
public:
  explicit KitTool(uint32_t classId) : m_ClassId(classId) {}
  uint32_t GetClassId() override { return m_ClassId; }
  // "A", "B" or "plain", for the tests' logs.
  CEBString GetName() override { return m_ClassId == ToolAId ? "A" : m_ClassId == ToolBId ? "B" : "plain"; }
  void OnDraw(uint32_t) override { ++draws; }
  bool OnKey(uint32_t flags, uint32_t key) override;
  bool OnMouse(uint32_t flags, double x, double y) override;
  // One event as the tool got it, with the GL matrices current then.
  struct Event {
    bool mouse;
    uint32_t flags;
    double x, y;
    uint32_t key;
    double modelview[16];
    double projection[16];
  };

  int draws = 0;
  uint32_t lastFlags = 0;
  std::vector<Event> events;

private:
  uint32_t m_ClassId;
};

class KitToolEntry : public ZnToolEntry {
public:
  KitToolEntry(uint32_t classId, const char *className, const char *popularName)
      : ZnToolEntry(classId, className, popularName, "") {}

  bool Supports(CEBPtrArray<ZnNode> *nodes) override { return supports && supports(nodes); }
  void QueryButtons(CEBPtrArray<ZnButton> *out) override {
    for (ZnButton *button : buttons)
      out->AddLast(button);
  }

  std::function<bool(CEBPtrArray<ZnNode> *)> supports;
  std::vector<ZnButton *> buttons;
};

// Registers the five classes (after znkernelInitialize: the kernel's stop
// unregisters every class). True when all were accepted.
bool registerToolTestClasses();
// The entry of ToolAId or ToolBId; null when not registered.
KitToolEntry *kitToolEntry(uint32_t classId);

// Supports predicates.
bool supportsAnyNode(CEBPtrArray<ZnNode> *nodes);
bool supportsOneNode(CEBPtrArray<ZnNode> *nodes);

} // namespace zntest
