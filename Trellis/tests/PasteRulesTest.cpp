// The paste rules: every row of the matrix commits under its label and undo
// brings the scene back; the edge cases; hostile stored clips and what a
// paste may leave behind.
#include "PasteFixture.h"
#include "TrellisTestEnv.h"

#include "CEBMemoryStream.h"
#include "CEBRepository.h"
#include "pxwWindowTypes.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace pastetest {
namespace {

using Color = CEBColor<unsigned char>;

// Adds clip-building and clipboard helpers to the paste fixture; whatever goes to the clipboard is
// deleted at TearDown.
class PasteRulesTest : public PasteFixture {
protected:
  // The steps made since the test began carry these labels, nothing is left
  // pending, and undoing them all gives back the scene text before.
  void ExpectStepsThenUndo(const std::string &before, const std::vector<std::string> &labels) {
    ZnHistory *history = ZnContext::GetHistory();
    EXPECT_FALSE(Pending());
    // The sizes must match exactly, so any stray extra step fails the check.
    ASSERT_EQ(history->GetSize(), int32_t(labels.size()));
    for (size_t i = 0; i < labels.size(); ++i)
      EXPECT_EQ(std::string(history->GetAt(int32_t(i))->GetDescription().GetView()), labels[i]);
    const std::string after = SceneText();
    for (size_t i = 0; i < labels.size(); ++i)
      history->Undo();
    EXPECT_EQ(SceneText(), before);
    for (size_t i = 0; i < labels.size(); ++i)
      history->Redo();
    EXPECT_EQ(SceneText(), after);
  }

  // The channel with logical id 1792, the one these tests call position.
  ZnInterpolator *Position(ZnNode *node) { return node->GetRecord().Find(1792); }

  // A clip of the channels, one group per inner list.
  std::unique_ptr<ZnKeyframeInstance> Clip(float begin, float end,
                                           const std::vector<std::vector<ZnInterpolator *>> &groups) {
    // Each group's channels are added first and then closed by AddGroup, so {{a, b}, {c}} gives
    // groups of two channels and one.
    auto clip = std::make_unique<ZnKeyframeInstance>(begin, end);
    for (const auto &group : groups) {
      for (ZnInterpolator *channel : group)
        clip->AddInterpolator(channel);
      clip->AddGroup();
    }
    return clip;
  }

  // A stored clip held by the clipboard until the test ends.
  ZnResource *Store(ZnKeyframeInstance *clip) {
    ZnResource *stored = ZnContext::GetResourceLoader()->SaveKeyframe(clip, 0, 0);
    // Only a clip that was saved goes to the clipboard; a null result is returned for the caller
    // to assert on.
    if (stored)
      ZnContext::GetClipboard()->Add(stored);
    return stored;
  }
  // The stream text of a resource.
  static std::string Text(ZnResource *resource) {
    CEBStream *stream = resource->GetStream();
    // Sized to the stream and read from position 0, like SceneText.
    std::string text(size_t(stream->GetSize()), '\0');
    stream->SetPosition(0);
    stream->Read(text.data(), int32_t(text.size()));
    return text;
  }
  // A stored clip made from text, as a file could hold it.
  ZnResource *StoreText(const std::string &text) {
    // The clipboard holds the resource made over this stream, so TearDown frees both.
    auto *stream = new CEBMemoryStream(64);
    stream->Write(text.data(), int32_t(text.size()));
    ZnResource *stored = new ZnKeyframeResource(stream);
    ZnContext::GetClipboard()->Add(stored);
    return stored;
  }
  static std::string Replace(std::string text, const std::string &from, const std::string &to) {
    // Replaces the first occurrence only. Missing text fails the test and returns the text
    // unchanged.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in\n" << text;
    if (at != std::string::npos)
      text.replace(at, from.size(), to);
    return text;
  }

  void TearDown() override {
    // The clipboard is emptied before the fixture's TearDown clears the history and the scene.
    ZnContext::GetClipboard()->DeleteAll();
    PasteFixture::TearDown();
  }
};

// --- Clips and stored clips on channels and objects ----------------------------------------

TEST_F(PasteRulesTest, AClipOnAChannelCopiesOrMovesItsKeys) {
  // Mode 1 copies and mode 4 moves. Each round clears the history so that only its own step is
  // checked.
  for (uint32_t mode : {1u, 4u}) {
    SCOPED_TRACE(mode);
    ZnContext::GetHistory()->Clear();
    ZnNode *from = AddNode(TransformNodeId, "From");
    ZnNode *to = AddNode(TransformNodeId, "To");
    zntest::addKey(Position(from), 0.0f, 1.0);
    zntest::addKey(Position(from), 40.0f, 2.0);
    zntest::addKey(Position(from), 80.0f, 3.0);
    zntest::addKey(Position(to), 1000.0f, 9.0);
    zntest::addKey(Position(to), 1100.0f, 9.0);
    const std::string before = SceneText();
    // The clip spans 0 to 80 with the end excluded. Keys 0 and 40 land at 1000 and 1040, replacing
    // the target's key at 1000, while 1100 lies outside [1000, 1080) and stays.
    auto clip = Clip(0.0f, 80.0f, {{Position(from)}});
    ASSERT_TRUE(CUIDragObject::CanPaste(clip.get(), Position(to), 1000.0f, mode));
    ASSERT_TRUE(CUIDragObject::Paste(clip.get(), Position(to), 1000.0f, mode));
    // [1000, 1080) was cleared first; the key at 1100 stays.
    EXPECT_EQ(zntest::keyTimes(Position(to)), "1000 1040 1100");
    // 2.0 is the value of the source key at 40, shifted to 1040.
    EXPECT_EQ(KeyValue(Position(to), 1040.0f), 2.0);
    // A move takes away only the keys it pasted; the key at 80 lies at the excluded end and stays.
    EXPECT_EQ(zntest::keyTimes(Position(from)), mode == 1 ? "0 40 80" : "80");
    // The current time is moved to the paste time.
    EXPECT_EQ(ZnContext::GetTimeMgr()->GetAbs(), 1000.0f);
    ExpectStepsThenUndo(before, {mode == 1 ? "Copy" : "Move"});
    // Both nodes are detached so the next round's scene text holds only the next round's nodes.
    from->SetParentT(nullptr);
    to->SetParentT(nullptr);
  }
}

TEST_F(PasteRulesTest, KeepingTheTargetsKeysLeavesTheSpanAlone) {
  ZnNode *from = AddNode(TransformNodeId, "From");
  ZnNode *to = AddNode(TransformNodeId, "To");
  zntest::addKey(Position(from), 0.0f, 1.0);
  zntest::addKey(Position(to), 1040.0f, 9.0);
  auto clip = Clip(0.0f, 80.0f, {{Position(from)}});
  // Mode 1|2 keeps the target's keys: no span is cleared, so 1040 stays and the source key at 0
  // lands at 1000.
  ASSERT_TRUE(CUIDragObject::Paste(clip.get(), Position(to), 1000.0f, 1 | 2));
  EXPECT_EQ(zntest::keyTimes(Position(to)), "1000 1040");
}

TEST_F(PasteRulesTest, AClipFitsObjectsByLogicalIdGroupByGroup) {
  ZnNode *a = AddNode(TransformNodeId, "A");
  ZnNode *b = AddNode(TransformNodeId, "B");
  ZnNode *c = AddNode(ColorNodeId, "C");
  ZnNode *d = AddNode(TransformNodeId, "D");
  zntest::addKey(Position(a), 0.0f, 5.0);
  // Id 1793 is the second channel of group 1, and the comment below calls it rotation.
  zntest::addKey(a->GetRecord().Find(1793), 0.0f, 6.0);
  zntest::addKey(Position(b), 40.0f, 7.0);
  const std::string before = SceneText();

  // Group 1 (position, rotation) and group 2 (position): on one object both
  // want its single position channel: no fit; on two objects each finds one.
  auto clip = Clip(0.0f, 80.0f, {{Position(a), a->GetRecord().Find(1793)}, {Position(b)}});
  // D alone has one position channel, but both groups want one, so the clip does not fit.
  EXPECT_FALSE(CUIDragObject::CanPaste(clip.get(), static_cast<ZnUnknown *>(d), 1000.0f, 1));
  CEBPtrArray<ZnUnknown> targets(64);
  targets.AddLast(c);
  targets.AddLast(d);
  // C takes no group and D takes only one, so one group is left without a target.
  EXPECT_FALSE(CUIDragObject::CanPaste(clip.get(), &targets, 1000.0f, 1)) << "the colour node takes no group";
  targets.AddLast(a);
  ASSERT_TRUE(CUIDragObject::CanPaste(clip.get(), &targets, 1000.0f, 1));
  // Groups go in order to the first target that fits: C is passed over, group 1 lands on D at
  // 1000, and group 2 lands on A, where B's key at 40 becomes 1040 with value 7.
  ASSERT_TRUE(CUIDragObject::Paste(clip.get(), &targets, 1000.0f, 1));
  EXPECT_EQ(zntest::keyTimes(Position(d)), "1000");
  EXPECT_EQ(zntest::keyTimes(d->GetRecord().Find(1793)), "1000");
  EXPECT_EQ(KeyValue(Position(a), 1040.0f), 7.0);
  ExpectStepsThenUndo(before, {"Copy"});

  // A clip of two channels never goes on one channel.
  EXPECT_FALSE(CUIDragObject::CanPaste(clip.get(), Position(d), 1000.0f, 1));
}

TEST_F(PasteRulesTest, StoredClipsAreCopiedOutOfALoadedCopy) {
  ZnNode *from = AddNode(TransformNodeId, "From");
  ZnNode *to = AddNode(TransformNodeId, "To");
  zntest::addKey(Position(from), 0.0f, 1.0);
  zntest::addKey(Position(from), 40.0f, 2.0);
  auto clip = Clip(0.0f, 80.0f, {{Position(from)}});
  ZnResource *stored = Store(clip.get());
  ASSERT_NE(stored, nullptr);
  const std::string before = SceneText();
  // The count of live channels before the paste, which loads a copy of the stored clip.
  const int32_t channels = ZnInterpolator::GetArray()->GetSize();

  // Called without a mode, CanPaste returns the mask of modes offered; here it is mode 1 only.
  ASSERT_EQ(CUIDragObject::CanPaste(stored, Position(to), 2000.0f), 1u);
  ASSERT_TRUE(CUIDragObject::Paste(stored, Position(to), 2000.0f, 1));
  EXPECT_EQ(zntest::keyTimes(Position(to)), "2000 2040");
  EXPECT_EQ(zntest::keyTimes(Position(from)), "0 40");
  // The loaded channels are gone, and only the target's span was recorded.
  EXPECT_EQ(ZnInterpolator::GetArray()->GetSize(), channels);
  // The first step records one item, the target's span, and nothing on the source.
  EXPECT_EQ(ZnContext::GetHistory()->GetAt(0)->GetSize(), 1);
  // A paste from a stored clip is recorded under Move, even in mode 1.
  ExpectStepsThenUndo(before, {"Move"});

  // On the node, in mode 3 (1|2), the target's keys are kept: 2000 and 2040 stay, and 3000 and
  // 3040 are added.
  ASSERT_TRUE(CUIDragObject::Paste(stored, static_cast<ZnUnknown *>(to), 3000.0f, 3));
  EXPECT_EQ(zntest::keyTimes(Position(to)), "2000 2040 3000 3040");
  EXPECT_EQ(LastLabel(), "Move");
  EXPECT_EQ(ZnInterpolator::GetArray()->GetSize(), channels);
}

TEST_F(PasteRulesTest, DropsAreTakenOnlyInsideTheTimeRange) {
  ZnNode *from = AddNode(TransformNodeId, "From");
  ZnNode *to = AddNode(TransformNodeId, "To");
  auto clip = Clip(0.0f, 40.0f, {{Position(from)}});
  // SetUp set the range to 0 to 10000, so max is 10000.
  const float max = ZnContext::GetTimeMgr()->GetRangeMax();
  EXPECT_TRUE(CUIDragObject::CanPaste(clip.get(), Position(to), max, 1));
  // The next float above max is refused, as are -1 and NaN below.
  EXPECT_FALSE(CUIDragObject::CanPaste(clip.get(), Position(to), std::nextafter(max, 1e9f), 1));
  EXPECT_FALSE(CUIDragObject::CanPaste(clip.get(), Position(to), -1.0f, 1));
  EXPECT_FALSE(CUIDragObject::CanPaste(clip.get(), Position(to), std::numeric_limits<float>::quiet_NaN(), 1));
  EXPECT_FALSE(CUIDragObject::Paste(clip.get(), Position(to), std::nextafter(max, 1e9f), 1));
  // A refused paste records no step.
  EXPECT_EQ(Steps(), 0);
}

TEST_F(PasteRulesTest, ChannelsMatchOnlyOfTheSameValueShape) {
  ZnNode *from = AddNode(TransformNodeId, "From");
  ZnNode *colored = AddNode(ColorNodeId, "Colored");
  zntest::addKey(Position(from), 0.0f, 1.0);
  // A colour channel given the position's logical id: same id, other shape.
  ZnInterpolator *rgb = colored->GetRecord().Find(1796);
  // The colour channel now shares the position's logical id but not its value shape.
  rgb->SetLogicalId(1792);
  auto clip = Clip(0.0f, 40.0f, {{Position(from)}});
  EXPECT_EQ(CUIDragObject::CanPaste(clip.get(), rgb, 0.0f), 0u);
  EXPECT_FALSE(CUIDragObject::CanPaste(clip.get(), static_cast<ZnUnknown *>(colored), 0.0f, 4));
  EXPECT_FALSE(CUIDragObject::Paste(clip.get(), static_cast<ZnUnknown *>(colored), 0.0f, 4));
  // A move that cannot land leaves the source's keys untouched.
  EXPECT_EQ(zntest::keyTimes(Position(from)), "0") << "a move that cannot land takes nothing away";
}

// --- Single values keyed on a channel --------------------------------------------------------

TEST_F(PasteRulesTest, ObjectsAndColoursAreKeyedOnChannelsThatTakeThem) {
  ZnNode *shaded = AddNode(ShaderNodeId, "Shaded");
  ZnNode *colored = AddNode(ColorNodeId, "Colored");
  auto *shader = AddMedia<ZnShader>(TextureShaderId, "Wood");
  auto *sound = AddMedia<ZnSound>(zntest::TestSoundId, "Bang");
  ZnInterpolator *shaderChannel = shaded->GetRecord().Find(1798);
  const std::string before = SceneText();

  EXPECT_EQ(CUIDragObject::CanPaste(static_cast<CEBFactoryObject *>(sound), shaderChannel, 40.0f), 0u);
  // The mask is 0 for a sound on the shader channel and 1 for a shader.
  ASSERT_EQ(CUIDragObject::CanPaste(static_cast<CEBFactoryObject *>(shader), shaderChannel, 40.0f), 1u);
  ASSERT_TRUE(CUIDragObject::Paste(static_cast<CEBFactoryObject *>(shader), shaderChannel, 40.0f, 1));
  ASSERT_NE(shaderChannel->GetItem(40.0f), nullptr);
  // The key's data holds the shader's pointer itself.
  EXPECT_EQ(static_cast<CEBFactoryObject **>(shaderChannel->GetItem(40.0f)->GetO()->GetData())[0],
            static_cast<CEBFactoryObject *>(shader));
  // Once a key exists at 40, the mask offered at that time changes from 1 to 4.
  EXPECT_EQ(CUIDragObject::CanPaste(static_cast<CEBFactoryObject *>(shader), shaderChannel, 40.0f), 4u);

  ZnInterpolator *rgb = colored->GetRecord().Find(1796);
  ZnInterpolator *alpha = colored->GetRecord().Find(1797);
  ASSERT_TRUE(CUIDragObject::Paste(Color(10, 20, 30, 40), rgb, 80.0f, 1));
  ASSERT_TRUE(CUIDragObject::Paste(Color(10, 20, 30, 40), alpha, 80.0f, 1));
  const auto *bytes = static_cast<unsigned char *>(rgb->GetItem(80.0f)->GetO()->GetData());
  // On the rgb channel the bytes are red, green and blue in that order; on the alpha channel the
  // first byte is the alpha, 40.
  EXPECT_EQ(bytes[0] + 0, 10);
  EXPECT_EQ(bytes[2] + 0, 30);
  EXPECT_EQ(static_cast<unsigned char *>(alpha->GetItem(80.0f)->GetO()->GetData())[0] + 0, 40);
  // Not a colour channel.
  EXPECT_EQ(CUIDragObject::CanPaste(Color(1, 2, 3, 4), shaderChannel, 80.0f), 0u);
  // Three steps: one for the shader key, one for rgb and one for alpha.
  ExpectStepsThenUndo(before, {"Add keyframe", "Add keyframe", "Add keyframe"});
}

// --- Nodes on nodes ------------------------------------------------------------------

TEST_F(PasteRulesTest, ANodeIsCopiedWithItsSubtreeOrReattached) {
  ZnNode *parent = AddNode(TransformNodeId, "Parent");
  ZnNode *dragged = AddNode(TransformNodeId, "Dragged", parent);
  ZnNode *child = AddNode(TransformNodeId, "Child", dragged);
  ZnNode *target = AddNode(TransformNodeId, "Target");
  const std::string before = SceneText();

  // Never onto itself or below itself; re-attaching to the present parent
  // changes nothing, copying there is allowed.
  for (uint32_t mode : {1u, 4u}) {
    // In both modes a node is refused onto itself and onto its own child.
    EXPECT_FALSE(CUIDragObject::CanPaste(dragged, dragged, mode));
    EXPECT_FALSE(CUIDragObject::CanPaste(dragged, child, mode));
    EXPECT_FALSE(CUIDragObject::Paste(dragged, child, mode, nullptr));
  }
  // Re-attaching to the present parent is refused, while copying there is allowed.
  EXPECT_FALSE(CUIDragObject::CanPaste(dragged, parent, 4));
  EXPECT_TRUE(CUIDragObject::CanPaste(dragged, parent, 1));

  ASSERT_TRUE(CUIDragObject::Paste(dragged, target, 1, nullptr));
  // The copy goes under Target together with its own child and becomes the single selected node.
  ZnNode *copy = target->GetFirstChild();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, dragged);
  ASSERT_NE(copy->GetFirstChild(), nullptr);
  EXPECT_EQ(ZnContext::GetSelectionMgr()->GetSingleNode(), copy);
  ExpectStepsThenUndo(before, {"Copy node"});

  // Clearing the history makes the scene with the copy the new starting point.
  ZnContext::GetHistory()->Clear();
  const std::string withCopy = SceneText();
  ASSERT_TRUE(CUIDragObject::Paste(dragged, target, 4, nullptr));
  EXPECT_EQ(dragged->GetParent(), target);
  ZnContext::GetHistory()->Undo();
  // Undo puts the node back under its old parent.
  EXPECT_EQ(dragged->GetParent(), parent);
  ZnContext::GetHistory()->Redo();
  ExpectStepsThenUndo(withCopy, {"Reattach node"});
  // A null target is the scene.
  EXPECT_TRUE(CUIDragObject::CanPaste(dragged, nullptr, 4));
}

// A scene's root never goes under a node: neither the node itself (the
// current scene or another one) nor a stored copy of it, as the scene tree's
// Copy makes, alone or with its tree; in no mode, onto no node, whichever
// keys are held. Nothing is made or recorded.
TEST_F(PasteRulesTest, ASceneRootIsNeverPastedUnderANode) {
  ZnNode *text = AddNode(TransformNodeId, "Text");
  zntest::Held<zntest::TestScene> other(zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId, "Other"));
  ASSERT_NE(other, nullptr);
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  std::vector<std::unique_ptr<CUIDragObject>> payloads;
  payloads.push_back(std::make_unique<CUIDragObject>(static_cast<CEBFactoryObject *>(scene)));
  payloads.push_back(std::make_unique<CUIDragObject>(static_cast<CEBFactoryObject *>(other.get())));
  for (bool withChildren : {false, true}) {
    // Stored copies of the scene root, first without and then with its tree, as the scene tree's
    // Copy makes.
    ZnResource *stored = loader->SaveNode(scene, withChildren, 0, 0);
    ASSERT_NE(stored, nullptr);
    ZnContext::GetClipboard()->Add(stored);
    payloads.push_back(std::make_unique<CUIDragObject>(stored));
  }
  const std::string before = SceneText();
  // The count of live nodes, to show that no node is made, not even for a moment.
  const int32_t nodes = ZnNode::GetArray()->GetSize();

  // 4 payloads, 3 targets (a node, the scene and null) and 3 key states: the mask and each of the
  // modes 1, 2 and 4 must all refuse.
  for (size_t p = 0; p < payloads.size(); ++p)
    for (ZnNode *target : {text, static_cast<ZnNode *>(scene), static_cast<ZnNode *>(nullptr)})
      for (int key : {0, VK_CONTROL, VK_SHIFT}) {
        SCOPED_TRACE("payload " + std::to_string(p) + ", key " + std::to_string(key));
        // Holding no key needs an empty initializer list, not {0}, which would report key 0 as
        // held.
        HoldKeys(key ? std::initializer_list<int>{key} : std::initializer_list<int>{});
        EXPECT_EQ(CUIDragObject::CanPaste(payloads[p].get(), target), 0u);
        for (uint32_t mode : {1u, 2u, 4u}) {
          EXPECT_FALSE(CUIDragObject::CanPaste(payloads[p].get(), target, mode));
          EXPECT_FALSE(CUIDragObject::Paste(payloads[p].get(), target, mode, nullptr));
        }
      }
  EXPECT_EQ(Steps(), 0);
  EXPECT_FALSE(Pending());
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), nodes);
  EXPECT_EQ(SceneText(), before);
}

// --- Things that make nodes, or key the target --------------------------------------------

TEST_F(PasteRulesTest, AShaderMakesACellOrKeysTheTarget) {
  ZnNode *target = AddNode(TransformNodeId, "Target");
  ZnNode *shaded = AddNode(ShaderNodeId, "Shaded");
  auto *shader = AddMedia<ZnShader>(TextureShaderId, "Wood");
  const std::string before = SceneText();
  const double position[3] = {3.0, 4.0, 0.0};

  // Mode 1 makes a cell named after the shader, keys the shader at 0 on channel 1798, keys the
  // position from the first component (3.0) and selects the cell.
  ASSERT_TRUE(CUIDragObject::Paste(static_cast<CEBFactoryObject *>(shader), target, 1, position));
  ZnNode *cell = target->GetFirstChild();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetClassId(), uint32_t(zntest::TestAnimationCellId));
  EXPECT_EQ(std::string(cell->GetName().GetView()), "Wood");
  EXPECT_EQ(zntest::keyTimes(cell->GetRecord().Find(1798)), "0");
  EXPECT_EQ(KeyValue(Position(cell), 0.0f), 3.0);
  EXPECT_EQ(ZnContext::GetSelectionMgr()->GetSingleNode(), cell);
  ExpectStepsThenUndo(before, {"Create node from shader"});

  // Without a position the cell has no position key.
  ZnContext::GetHistory()->Clear();
  ASSERT_TRUE(CUIDragObject::Paste(shader, target, 1, nullptr));
  // The second cell is the last child, after the first; without a position it has no position key.
  EXPECT_EQ(zntest::keyTimes(Position(target->GetLastChild())), "");

  ZnContext::GetHistory()->Clear();
  const std::string withCell = SceneText();
  ZnContext::GetTimeMgr()->SetAbs(120.0f);
  // Target has no shader channel, so mode 2 is refused.
  EXPECT_FALSE(CUIDragObject::CanPaste(shader, target, 2)) << "no shader channel";
  // Mode 2 on the shaded node keys at the current time, 120.
  ASSERT_TRUE(CUIDragObject::Paste(shader, shaded, 2, nullptr));
  EXPECT_EQ(zntest::keyTimes(shaded->GetRecord().Find(1798)), "120");
  EXPECT_EQ(ZnContext::GetHistory()->GetSize(), 1);
  EXPECT_EQ(LastLabel(), "Add shader keyframe");
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(SceneText(), withCell);
}

TEST_F(PasteRulesTest, ASoundMakesASoundNodeEvenAtAPositionOrKeysTheTarget) {
  ZnNode *target = AddNode(TransformNodeId, "Target");
  ZnNode *sounding = AddNode(SoundNodeId, "Sounding");
  auto *sound = AddMedia<ZnSound>(zntest::TestSoundId, "Bang");
  const std::string before = SceneText();
  const double position[3] = {3.0, 4.0, 0.0};
  // The sound node has no position channel: the position is left out.
  ASSERT_TRUE(CUIDragObject::Paste(sound, target, 1, position));
  ZnNode *made = target->GetFirstChild();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetClassId(), uint32_t(SoundNodeId));
  EXPECT_EQ(zntest::keyTimes(made->GetRecord().Find(1813)), "0");
  ExpectStepsThenUndo(before, {"Create node from sound"});

  ZnContext::GetHistory()->Clear();
  // Mode 2 keys at the current time, 0 since SetUp.
  ASSERT_TRUE(CUIDragObject::Paste(sound, sounding, 2, nullptr));
  EXPECT_EQ(LastLabel(), "Add sound keyframe");
  EXPECT_EQ(zntest::keyTimes(sounding->GetRecord().Find(1813)), "0");
}

TEST_F(PasteRulesTest, GeometryOnlyKeysATargetThatShowsGeometry) {
  ZnNode *shaded = AddNode(ShaderNodeId, "Shaded");
  auto *geometry = AddMedia<ZnGeometry>(zntest::TestGeometryId, "Mesh");
  const std::string before = SceneText();
  // Making nothing is no success: mode 1 is refused, and without Shift the
  // mask is 0.
  EXPECT_FALSE(CUIDragObject::CanPaste(geometry, shaded, 1));
  EXPECT_FALSE(CUIDragObject::Paste(geometry, shaded, 1, nullptr));
  EXPECT_EQ(CUIDragObject::CanPaste(geometry, shaded), 0u);
  HoldKeys({VK_SHIFT});
  // With Shift held, mode 2 is offered, and the key lands on channel 1807.
  EXPECT_EQ(CUIDragObject::CanPaste(geometry, shaded), 2u);
  ASSERT_TRUE(CUIDragObject::Paste(static_cast<CEBFactoryObject *>(geometry), shaded, 2, nullptr));
  EXPECT_EQ(zntest::keyTimes(shaded->GetRecord().Find(1807)), "0");
  ExpectStepsThenUndo(before, {"Add shader keyframe"});
}

TEST_F(PasteRulesTest, AClassMakesANodeNamedAfterIt) {
  ZnNode *target = AddNode(TransformNodeId, "Target");
  const std::string before = SceneText();
  CEBRepositoryEntry *entry = CEBRepository::GetEntry(TransformNodeId);
  const double position[3] = {7.0, 8.0, 9.0};
  EXPECT_FALSE(CUIDragObject::CanPaste(entry, target, 0)) << "mode 0 makes nothing";
  // The texture-shader entry is no node class, so it makes nothing.
  EXPECT_FALSE(CUIDragObject::CanPaste(CEBRepository::GetEntry(TextureShaderId), target, 1)) << "no node class";
  ASSERT_TRUE(CUIDragObject::Paste(entry, target, 1, position));
  ZnNode *made = target->GetFirstChild();
  ASSERT_NE(made, nullptr);
  // The new node is named after the class, and its position takes the first component, 7.0.
  EXPECT_EQ(std::string(made->GetName().GetView()), "Transform node");
  EXPECT_EQ(KeyValue(Position(made), 0.0f), 7.0);
  ExpectStepsThenUndo(before, {"Create node"});
}

TEST_F(PasteRulesTest, AStoredNodeTreeMakesOneTreeAndLeavesNoStrayNode) {
  ZnNode *source = AddNode(TransformNodeId, "Source");
  AddNode(TransformNodeId, "Leaf", source);
  ZnNode *target = AddNode(TransformNodeId, "Target");
  ZnResource *stored = ZnContext::GetResourceLoader()->SaveNode(source, true, 0, 0);
  ASSERT_NE(stored, nullptr);
  ZnContext::GetClipboard()->Add(stored);
  const std::string before = SceneText();
  const int32_t nodes = ZnNode::GetArray()->GetSize();

  ASSERT_EQ(CUIDragObject::CanPaste(stored, target), 1u);
  ASSERT_TRUE(CUIDragObject::Paste(stored, target, 1, nullptr));
  ZnNode *made = target->GetFirstChild();
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->GetFirstChild(), nullptr);
  // Two more live nodes: the copies of Source and of Leaf.
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), nodes + 2);
  ExpectStepsThenUndo(before, {"Create node from resource"});

  // A second root in the stored text is not left alive; no root at all is
  // a failure.
  const std::string text = Text(stored);
  // The root line runs from Node_Root_Array to the first closing brace after it.
  const size_t roots = text.find("Node_Root_Array");
  ASSERT_NE(roots, std::string::npos) << text;
  const size_t end = text.find('}', roots);
  const std::string rootLine = text.substr(roots, end - roots + 1);
  ASSERT_NE(rootLine.find("1, "), std::string::npos) << rootLine;
  // Changes the count to 2 and lists Leaf as a second root.
  std::string twoRoots = Replace(rootLine, "1, ", "2, ");
  twoRoots = Replace(twoRoots, "\"Source\"", "\"Source\", \"Leaf\"");
  for (const auto &[newLine, pastes] :
       {std::pair<std::string, bool>{twoRoots, true}, {"Node_Root_Array { 0, }", false}}) {
    std::string edited = text;
    edited.replace(roots, end - roots + 1, newLine);
    auto *stream = new CEBMemoryStream(64);
    stream->Write(edited.data(), int32_t(edited.size()));
    auto *hostile = new ZnResource(ZnResource::m_NodeType, stream);
    // The clipboard holds the edited resource, so TearDown frees it.
    ZnContext::GetClipboard()->Add(hostile);
    ZnContext::GetHistory()->Clear();
    const int32_t live = ZnNode::GetArray()->GetSize();
    EXPECT_EQ(CUIDragObject::Paste(hostile, scene, 1, nullptr), pastes) << edited;
    EXPECT_FALSE(Pending());
    // With two roots the paste still adds only the two nodes of one tree; with zero roots it fails
    // and adds none.
    EXPECT_EQ(ZnNode::GetArray()->GetSize(), live + (pastes ? 2 : 0));
  }
}

TEST_F(PasteRulesTest, AColourMakesAColourNodeOrKeysTheTarget) {
  ZnNode *target = AddNode(TransformNodeId, "Target");
  ZnNode *colored = AddNode(ColorNodeId, "Colored");
  const std::string before = SceneText();
  const double position[3] = {1.0, 2.0, 3.0};
  ASSERT_TRUE(CUIDragObject::Paste(Color(10, 20, 30, 40), target, 1, position));
  ZnNode *made = target->GetFirstChild();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetClassId(), uint32_t(ColorNodeId));
  EXPECT_EQ(std::string(made->GetName().GetView()), "Color");
  // The alpha key at 0 holds 40, the colour's fourth byte.
  EXPECT_EQ(static_cast<unsigned char *>(made->GetRecord().Find(1797)->GetItem(0.0f)->GetO()->GetData())[0] + 0, 40);
  ExpectStepsThenUndo(before, {"Create node from color"});

  // On a colour node: the colour, then the alpha, one step each.
  ZnContext::GetHistory()->Clear();
  const std::string withNode = SceneText();
  ZnContext::GetTimeMgr()->SetAbs(200.0f);
  // Mode 2 on a colour node at time 200 keys rgb and then alpha, one step each.
  ASSERT_TRUE(CUIDragObject::Paste(Color(10, 20, 30, 40), colored, 2, nullptr));
  EXPECT_EQ(zntest::keyTimes(colored->GetRecord().Find(1796)), "200");
  EXPECT_EQ(zntest::keyTimes(colored->GetRecord().Find(1797)), "200");
  ExpectStepsThenUndo(withNode, {"Add rgb keyframe", "Add alpha keyframe"});
}

TEST_F(PasteRulesTest, AColourWrapsANodeWithoutColourInAColourNode) {
  ZnNode *parent = AddNode(TransformNodeId, "Parent");
  ZnNode *target = AddNode(TransformNodeId, "Target", parent);
  AddNode(TransformNodeId, "Below", target);
  const std::string before = SceneText();
  ASSERT_TRUE(CUIDragObject::CanPaste(Color(1, 2, 3, 4), target, 2));
  // Mode 2 on a node without colour puts a colour node between Parent and Target; Target keeps its
  // own child.
  ASSERT_TRUE(CUIDragObject::Paste(Color(1, 2, 3, 4), target, 2, nullptr));
  ZnNode *wrap = parent->GetFirstChild();
  ASSERT_NE(wrap, nullptr);
  EXPECT_EQ(wrap->GetClassId(), uint32_t(ColorNodeId));
  EXPECT_EQ(std::string(wrap->GetName().GetView()), "Color");
  ASSERT_EQ(wrap->GetFirstChild(), target);
  EXPECT_EQ(target->GetFirstChild()->GetName(), CEBString("Below"));
  ExpectStepsThenUndo(before, {"Create node from color"});

  // A target without parent has nowhere to put the colour node, whatever
  // mode the caller hands in.
  ZnContext::GetHistory()->Clear();
  // The scene has no parent, so it is refused; a null target counts as the scene and is refused as
  // well.
  EXPECT_FALSE(CUIDragObject::CanPaste(Color(1, 2, 3, 4), scene, 2));
  EXPECT_FALSE(CUIDragObject::Paste(Color(1, 2, 3, 4), scene, 2, nullptr));
  EXPECT_FALSE(CUIDragObject::Paste(Color(1, 2, 3, 4), nullptr, 2, nullptr));
  EXPECT_EQ(Steps(), 0);
  EXPECT_FALSE(Pending());
}

// --- Refusals leave nothing behind ----------------------------------------------------------

TEST_F(PasteRulesTest, HostileStoredClipsAreRefusedWithNothingPending) {
  ZnNode *from = AddNode(TransformNodeId, "From");
  ZnNode *to = AddNode(TransformNodeId, "To");
  zntest::addKey(Position(from), 0.0f, 1.0);
  zntest::addKey(Position(to), 500.0f, 2.0);
  auto clip = Clip(0.0f, 80.0f, {{Position(from)}});
  ZnResource *stored = Store(clip.get());
  ASSERT_NE(stored, nullptr);
  const std::string text = Text(stored);
  const std::string before = SceneText();
  const int32_t channels = ZnInterpolator::GetArray()->GetSize();
  const size_t groups = text.find("GroupArray");
  ASSERT_NE(groups, std::string::npos) << text;
  // The GroupArray line runs up to the first closing brace after it.
  const std::string groupLine = text.substr(groups, text.find('}', groups) - groups + 1);

  struct Case {
    const char *what;
    std::string text;
    // What the stored head shows fits; loading tells the rest.
    bool offered;
    // One channel takes a clip of one channel whatever its groups.
    bool onChannel = true;
  };
  const Case cases[] = {
      {"negative group", Replace(text, groupLine, "GroupArray { -1 }"), false},
      {"groups beyond the ids", Replace(text, groupLine, "GroupArray { 5 }"), false},
      {"groups summing past the ids", Replace(text, groupLine, "GroupArray { 1, 1 }"), false},
      {"no group", Replace(text, groupLine, "GroupArray { }"), false, false},
      {"a channel of no class", Replace(text, "ZnxBasicF64Interpolator", "ZnxNoSuchInterpolator"), true},
      {"a reversed range", Replace(text, "Range { 80 }", "Range { -80 }"), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ZnResource *hostile = StoreText(c.text);
    CEBPtrArray<ZnUnknown> targets(64);
    targets.AddLast(to);
    EXPECT_FALSE(CUIDragObject::Paste(hostile, static_cast<ZnUnknown *>(to), 400.0f, 1));
    EXPECT_FALSE(CUIDragObject::Paste(hostile, &targets, 400.0f, 1));
    // Skipped for the no-group case, which keeps onChannel false.
    if (c.onChannel) {
      EXPECT_FALSE(CUIDragObject::Paste(hostile, Position(to), 400.0f, 1));
    }
    EXPECT_EQ(CUIDragObject::CanPaste(hostile, &targets, 400.0f) != 0, c.offered);
    EXPECT_FALSE(Pending());
    EXPECT_EQ(Steps(), 0);
    // Every refusal leaves no loaded channel alive, no step, nothing pending and the scene
    // unchanged.
    EXPECT_EQ(ZnInterpolator::GetArray()->GetSize(), channels);
    EXPECT_EQ(SceneText(), before);
  }
}

TEST_F(PasteRulesTest, ANodeClassThatCannotShowTheThingIsReleased) {
  ZnNode *target = AddNode(TransformNodeId, "Target");
  auto *shader = AddMedia<ZnShader>(TextureShaderId, "Wood");
  const int32_t nodes = ZnNode::GetArray()->GetSize();
  // Transform nodes have no shader channel; a class of no node cannot be
  // made a node.
  for (uint32_t classId : {uint32_t(TransformNodeId), uint32_t(TextureShaderId), 0u}) {
    CUIDragObject::SetShader2NodeClassId(classId);
    EXPECT_FALSE(CUIDragObject::Paste(shader, target, 1, nullptr)) << classId;
    EXPECT_EQ(ZnNode::GetArray()->GetSize(), nodes);
    EXPECT_FALSE(Pending());
    EXPECT_EQ(Steps(), 0);
  }
  // SetUpTestSuite sets this class only once per suite, so it is restored here for the later
  // tests, and the last paste shows it works again.
  CUIDragObject::SetShader2NodeClassId(zntest::TestAnimationCellId);
  EXPECT_TRUE(CUIDragObject::Paste(shader, target, 1, nullptr));
}

TEST_F(PasteRulesTest, ThePayloadFormsDispatchByTheFirstFormat) {
  ZnNode *target = AddNode(TransformNodeId, "Target");
  ZnNode *colored = AddNode(ColorNodeId, "Colored");
  auto *shader = AddMedia<ZnShader>(TextureShaderId, "Wood");
  CUIDragObject shaderPayload(static_cast<CEBFactoryObject *>(shader));
  CUIDragObject colorPayload(Color(1, 2, 3, 4));
  // Colours go to nodes only; a channel takes them through the typed form.
  EXPECT_EQ(colorPayload.CanPaste(colored->GetRecord().Find(1796), 0.0f), 0u);
  EXPECT_EQ(colorPayload.CanPaste(colored), 1u);
  EXPECT_EQ(shaderPayload.CanPaste(target), 1u);
  ASSERT_TRUE(shaderPayload.Paste(target, 1, nullptr));
  EXPECT_EQ(LastLabel(), "Create node from shader");
  // Null mime data gives mask 0 and a failed paste.
  EXPECT_EQ(CUIDragObject::CanPaste(static_cast<const QMimeData *>(nullptr), target), 0u);
  EXPECT_FALSE(CUIDragObject::Paste(static_cast<const QMimeData *>(nullptr), target, 1, nullptr));
}

} // namespace
} // namespace pastetest
