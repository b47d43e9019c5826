/*
 * Sets up the shared program state the editor views' tests need and gives them helpers. A global
 * gtest environment starts the program, its plug-ins and the node pictures once before any test,
 * and takes them down after all of them. Free functions build channel text and read kit nodes from
 * it through the repository. FormFolder points the program's base directory at a temporary folder
 * for its lifetime, so views load copied forms. SortScene makes a scene current and reads back its
 * drawing-order channel. Both classes change shared program state in their constructors and put it
 * back in their destructors.
 */
#include "ViewsKit.h"

#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/PluginKit.h"
#include "kit/QtApp.h"
#include "kit/TestPaths.h"

#include <Trellis.h>

#include "CEBFactoryPluginMgr.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBStringStream.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "CEBPtrArray.h"
#include "ZnContext.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"


#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace viewstest {

namespace {

class Environment : public ::testing::Environment {
public:
  // Runs once before the first test. Every step must succeed, and the log must show
  // Trellis_Basics.so loaded. Otherwise the captured log is printed and the process exits with
  // status 1, because no test can run without these plug-ins.
  void SetUp() override {
    zntest::qtApp();
    zntest::LogCapture log;
    // The path is built from the test binaries' folder, so the factory plug-ins come from the
    // build under test.
    const std::string designer = (zntest::binDir() / "Plugins" / "designer").string() + "/";
    // The || chain stops at the first failing step. The log check comes last, so it sees
    // everything the earlier steps logged.
    if (!trellisInitialize(nullptr, nullptr) || !zntest::registerNodeTestClasses() ||
        !zntest::loadPlugin("Lumen_Basics") || !zntest::loadPlugin("Lumen_Images") ||
        !zntest::loadPlugin("ZnKernel_Basics") || !zntest::loadPlugin("Zinkraft3_Basics") ||
        !CEBFactoryPluginMgr::LoadAll(designer.c_str(), "*.so") ||
        !log.contains("Trellis_Basics.so")) {
      std::fprintf(stderr, "The editor views' tests cannot start:\n%s", log.all().c_str());
      std::exit(1);
    }
    // Pictures of nodes, as the program draws them once its plug-ins are in.
    CUIPixmapCache::Initialize();
  }
  // Undoes SetUp in reverse. The pixmap cache goes first, then the surfaces the surface manager
  // keeps, and trellisUnInitialize runs last, while the context they are reached through still
  // exists.
  void TearDown() override {
    CUIPixmapCache::UnInitialize();
    // The surface manager keeps the icons it loaded to the end of the
    // program; they go with the tests.
    for (CEBStaticSurfaceData &record : *ZnContext::GetSurfaceMgr()->GetStaticSurfaceArray())
      if (record.m_Surface)
        record.m_Surface->Release();
    trellisUnInitialize();
  }
};

// Registering during static initialization hands the environment to gtest, which calls SetUp and
// TearDown around the whole run. The pointer itself is never read.
[[maybe_unused]] ::testing::Environment *const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

// For example, channel("X", "Alpha", "f32", 1, "0.5") gives X { Name { "Alpha" } LogicalId { 1 }
// Input { "f32", 1 } Output { "f32", 1 } Data { 0.5 } KeyframeList { } } followed by a newline.
// Input and Output always share one shape, and no keys are written.
std::string channel(const char *className, const std::string &name, const std::string &type, int count,
                    const std::string &data) {
  const std::string shape = "\"" + type + "\", " + std::to_string(count);
  return std::string(className) + " { Name { \"" + name + "\" } LogicalId { 1 } Input { " + shape + " } Output { " + shape +
         " } Data { " + data + " } KeyframeList { } }\n";
}

std::string constantChannel(const std::string &name, const std::string &type, int count, const std::string &data) {
  return channel("ZnxConstantInterpolator", name, type, count, data);
}

std::string staticChannel(const std::string &name, const std::string &type, int count, const std::string &data) {
  return channel("ZnxStaticInterpolator", name, type, count, data);
}

// Wraps the text as Name {...} Record {...} and reads it as the kit's test node class. Any warning
// or error logged while reading counts as a failure, even when a node comes back; the object is
// then released and null is returned.
ZnNode *newNode(const std::string &name, const std::string &record) {
  zntest::LogCapture log;
  const std::string text = "Name { \"" + name + "\" } Record {\n" + record + "}\n";
  CEBStringStream stream(text.c_str());
  CEBNodeParser parser(&stream, true, true);
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(zntest::TestNodeId, &parser, 0));
  auto *node = dynamic_cast<ZnNode *>(object);
  if (!node || log.count(EB_LOG_WARNING) + log.count(EB_LOG_ERROR) > 0) {
    ADD_FAILURE() << "the node " << name << " cannot be read:\n" << log.all();
    if (object)
      object->Release();
    return nullptr;
  }
  return node;
}

// m_Before is taken in the initializer, before the base directory is switched, so the destructor
// can restore the original.
FormFolder::FormFolder() : m_Before(ebGetComputerPath().GetBaseDirectory()) {
  // The UI subfolder must exist before copy writes into it.
  std::filesystem::create_directories(m_Dir.path() / "UI");
  ebGetComputerPath().SetBaseDirectory(CEBString(m_Dir.dir().c_str()));
}

FormFolder::~FormFolder() { ebGetComputerPath().SetBaseDirectory(m_Before); }

// Reads the form whole from the build's UI folder. With an empty `from` the form is copied
// unchanged; otherwise only the first occurrence of `from` is replaced.
void FormFolder::copy(const char *form, const std::string &from, const std::string &to) {
  std::ifstream in(zntest::binDir() / "UI" / form);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!from.empty())
    text.replace(text.find(from), from.size(), to);
  std::ofstream(m_Dir.path() / "UI" / form) << text;
}

// Each child is parented to the scene, then its creation reference is released. A child that
// cannot be made is reported and skipped, and the rest are still added.
SortScene::SortScene(std::initializer_list<const char *> names) {
  // The program's scene class, with its drawing-order channel.
  constexpr uint32_t kSceneId = 2048, kMaskId = 1851;
  m_pScene = zntest::newKitObject<ZnSceneNode>(kSceneId, "Scene");
  if (!m_pScene) {
    ADD_FAILURE() << "no scene of the program's class";
    return;
  }
  for (const char *name : names) {
    const bool listed = name[0] != '-';
    // For example, {"A", "-B"} gives a mask node named "A", then a kit node named "B" with the "-"
    // dropped.
    auto *node = zntest::newKitObject<ZnNode>(listed ? kMaskId : zntest::TestNodeId, listed ? name : name + 1);
    if (!node) {
      ADD_FAILURE() << "no node " << name;
      continue;
    }
    node->SetParentT(m_pScene);
    node->Release();
  }
  // The selection is cleared here and again in the destructor, each time around switching the
  // current scene.
  ZnContext::GetSelectionMgr()->UnSelectNodes();
  ZnContext::SetSceneNode(m_pScene);
}

SortScene::~SortScene() {
  ZnContext::GetSelectionMgr()->UnSelectNodes();
  ZnContext::SetSceneNode(nullptr);
  if (m_pScene)
    m_pScene->Release();
}

// The channel is looked up in the scene's record on every call, not kept.
ZnInterpolator *SortScene::sorting() const { return m_pScene ? m_pScene->GetRecord().Get(2050) : nullptr; }

ZnNode *SortScene::node(const std::string &name) const {
  for (ZnNode *child = m_pScene ? m_pScene->GetFirstChild() : nullptr; child; child = child->GetNext())
    if (child->GetName().GetView() == name)
      return child;
  return nullptr;
}

// The channel's output at time is an array of nodes. Only entries that are still children of this
// scene are kept, so null entries and outside nodes drop out. The result is empty when there is no
// channel.
std::vector<std::string> SortScene::orderAt(float time) const {
  std::vector<std::string> names;
  ZnInterpolator *channel = sorting();
  if (!channel)
    return names;
  CEBPtrArray<ZnNode> order;
  channel->EvaluateOutput(time, &order);
  for (ZnNode *node : order)
    if (node && node->GetParent() == m_pScene)
      names.emplace_back(node->GetName().GetView());
  return names;
}

// -1 tells "no channel" apart from a channel with zero keys.
int SortScene::keys() const { return sorting() ? sorting()->GetKeyframeList()->GetSize() : -1; }

QStringList topLevelTexts(const QTreeWidget &tree) {
  QStringList texts;
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    texts << tree.topLevelItem(i)->text(0);
  return texts;
}

} // namespace viewstest
