#pragma once

// Stand-in UI components, registered under class ids that no plug-in uses: a
// panel that lives as long as the widget it adopts, a host that records where
// each child goes, and a host that refuses every child.
#include <Trellis.h>

#include <QObject>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zntest {

enum : uint32_t {
  TestPanelId = 0x7E60,
  TestHostId = 0x7E61,
  TestRefusingHostId = 0x7E62,
};

class TestPanel : public QObject, public CUIComponent {
  Q_OBJECT
public:
  uint32_t GetClassId() override { return TestPanelId; }
  // The widget becomes the panel's, and its destruction releases the panel:
  // hand the panel's reference over with it.
  void Adopt(QWidget *widget);

public slots:
  void OnDestroy();
};

// Reads an optional string "Place" of each child's placement.
class TestHost : public CUIComponent {
public:
  uint32_t GetClassId() override { return TestHostId; }
  bool OnReadChild(CEBNodeParser &parser, CUIComponent *child) override;
  // (child name, place) in the order read.
  std::vector<std::pair<std::string, std::string>> placed;
};

class TestRefusingHost : public CUIComponent {
public:
  uint32_t GetClassId() override { return TestRefusingHostId; }
  bool OnReadChild(CEBNodeParser &, CUIComponent *) override { return false; }
};

// Registers the classes above (after the UI kernel's start: the kernel's
// stop unregisters every class). True when all were accepted.
bool registerUITestClasses();

// A component made through the repository from its property text (so that
// it is listed), with one reference for the caller; null on failure.
CUIComponent *newComponent(uint32_t classId, const std::string &name);

} // namespace zntest
