#include "UIKit.h"

#include "FactoryKit.h"
#include "CEBFactory.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"

#include <initializer_list>

namespace zntest {

namespace {

class UITestFactory : public CEBFactory {
public:
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    CEBFactoryObject *object = nullptr;
    switch (classId) {
    case TestPanelId: object = new TestPanel; break;
    case TestHostId: object = new TestHost; break;
    case TestRefusingHostId: object = new TestRefusingHost; break;
    default: return nullptr;
    }
    object->AddRef();
    return object;
  }
  bool RegisterEntries() override {
    bool ok = true;
    auto add = [&](uint32_t id, const char *name, const char *popular) {
      auto *entry = new CUIComponentEntry(id, name, popular, "", &CUIComponent::m_DefaultStream);
      *entry << 100 << 100 << id;
      if (!CEBRepository::Register(this, entry)) {
        delete entry;
        ok = false;
      }
    };
    add(TestPanelId, "ZnTestPanel", "Test panel");
    add(TestHostId, "ZnTestHost", "Test host");
    add(TestRefusingHostId, "ZnTestRefusingHost", "Test refusing host");
    return ok;
  }
};

} // namespace

void TestPanel::Adopt(QWidget *widget) {
  SetWidget(widget);
  // With the panel as context, the connection ends if the panel is destroyed first.
  connect(widget, &QObject::destroyed, this, &TestPanel::OnDestroy);
}

void TestPanel::OnDestroy() { Release(); }

bool TestHost::OnReadChild(CEBNodeParser &parser, CUIComponent *child) {
  CEBString place;
  // Only a node child is asked for Place, and a failed read returns false for that child.
  if (parser.GetType() == CEBNodeParser::TypeNode && !parser.ReadString(CEBString("Place"), place))
    return false;
  placed.emplace_back(std::string(child->GetName().GetView()), std::string(place.GetView()));
  return true;
}

bool registerUITestClasses() {
  return registerFactory<UITestFactory>();
}

CUIComponent *newComponent(uint32_t classId, const std::string &name) {
  std::string quoted;
  for (char c : name)
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  const std::string text = "Name { \"" + quoted + "\" }\r\n";
  CEBStringStream stream(text.c_str(), false);
  CEBNodeParser parser(&stream, true, true);
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, &parser, 0));
  auto *component = dynamic_cast<CUIComponent *>(object);
  // An object of another type is released, so the caller only ever receives a component.
  if (!component && object)
    object->Release();
  return component;
}

} // namespace zntest
