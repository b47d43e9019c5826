/*
 * Implements the fixture the drag and paste tests share. Once per suite it registers the kit's
 * node and animation-cell classes, points the drag rules at the classes they create, and installs
 * a key-state hook that answers from a file-local set. Each test then gets a fresh current scene,
 * the range 0 to 10000 and an empty history. TearDown undoes this, releasing held media newest
 * first. The helpers read back the scene as saved node text, the history's last label, size and
 * pending state, and a key's first value.
 */
#include "PasteFixture.h"

#include "TrellisTestEnv.h"

#include "CEBStream.h"
#include "pxwInput.h"
#include "pxwWindowTypes.h"

#include "kit/CellKit.h"
#include "kit/FactoryKit.h"
#include "kit/NodeKit.h"

#include <set>

namespace pastetest {

namespace {

// The keys the hook reports held; HoldKeys replaces the whole set, so HoldKeys({}) releases them
// all.
std::set<int> g_Held;

// The hook: a key counts as held only while it is in the set.
bool KeyHeld(int key) { return g_Held.count(key) != 0; }

} // namespace

void HoldKeys(std::initializer_list<int> keys) { g_Held = keys; }

void PasteFixture::SetUpTestSuite() {
  ASSERT_TRUE(zntest::ensureRegistered(zntest::TestNodeId, zntest::registerNodeTestClasses));
  ASSERT_TRUE(zntest::ensureRegistered(zntest::TestAnimationCellId, zntest::registerAnimationCellTestClass));
  CUIDragObject::SetShader2NodeClassId(zntest::TestAnimationCellId);
  CUIDragObject::SetSound2NodeClassId(SoundNodeId);
  CUIDragObject::SetColor2NodeClassId(ColorNodeId);
  pxwKeyboardSetStateHook(&KeyHeld);
}

void PasteFixture::SetUp() {
  HoldKeys({});
  // TearDown clears this FrameOperations entry again, so no test sees the value another one set.
  CEBRegistry::Setu8(CEBString("FrameOperations"), 3, 0);
  scene = zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId, "Scene");
  ASSERT_NE(scene, nullptr);
  ZnContext::SetSceneNode(scene);
  // The creation reference is dropped after SetSceneNode; scene is still used as a raw pointer
  // afterwards, so the context is relied on to keep it alive until TearDown sets the scene to
  // null.
  scene->Release();
  ZnContext::GetTimeMgr()->SetRange(0.0f, 10000.0f);
  ZnContext::GetTimeMgr()->SetAbs(0.0f);
  ZnContext::GetHistory()->Clear();
}

void PasteFixture::TearDown() {
  CEBRegistry::Clear(CEBString("FrameOperations"), 3);
  ZnContext::GetHistory()->Clear();
  ZnContext::GetSelectionMgr()->UnSelectNodes();
  ZnContext::SetSceneNode(nullptr);
  // Released newest first, the reverse of AddMedia's order.
  for (auto it = m_Held.rbegin(); it != m_Held.rend(); ++it)
    (*it)->Release();
  m_Held.clear();
  HoldKeys({});
}

ZnNode *PasteFixture::AddNode(uint32_t classId, const char *name, ZnNode *parent) {
  auto *node = zntest::newKitObject<ZnNode>(classId, name);
  if (!node)
    return nullptr;
  node->SetParentT(parent ? parent : scene);
  // Released only after SetParentT, so the parent's hold keeps the returned pointer valid.
  node->Release();
  return node;
}

std::string PasteFixture::SceneText() {
  // Saves the scene with its whole tree; the resource is deleted when the function returns.
  std::unique_ptr<ZnResource> saved(ZnContext::GetResourceLoader()->SaveNode(scene, true, 0, 0));
  if (!saved || !saved->GetStream())
    return "(not saved)";
  CEBStream *stream = saved->GetStream();
  std::string text(size_t(stream->GetSize()), '\0');
  stream->SetPosition(0);
  // The string is sized to the stream first and read from position 0, whatever position the save
  // left.
  stream->Read(text.data(), int32_t(text.size()));
  return text;
}

std::string PasteFixture::LastLabel() {
  ZnHistory *history = ZnContext::GetHistory();
  const int32_t current = history->GetCurrentIndex();
  // A current index below 0 means no committed step, which gives the empty label.
  return current < 0 ? std::string() : std::string(history->GetAt(current)->GetDescription().GetView());
}

int32_t PasteFixture::Steps() { return ZnContext::GetHistory()->GetSize(); }

bool PasteFixture::Pending() { return ZnContext::GetHistory()->GetPending() != nullptr; }

double KeyValue(ZnInterpolator *channel, float time) {
  ZnKeyframeItem *item = channel ? channel->GetItem(time) : nullptr;
  // Reads the first double of the key at that time; it returns -12345.0 when the channel is null,
  // no key sits at that time or the key has no data.
  return item && item->GetO()->GetData() ? static_cast<double *>(item->GetO()->GetData())[0] : -12345.0;
}

} // namespace pastetest
