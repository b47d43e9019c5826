// The drag payload: one format each, decoders that trust only live things of
// this process, the operation mask from the modifier keys, and real drops.
#include "PasteFixture.h"
#include "TrellisTestEnv.h"

#include "kit/LogCapture.h"

#include "CEBRepository.h"
#include "pxwWindowTypes.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QWidget>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

namespace pastetest {
namespace {

using Color = CEBColor<unsigned char>;

// Returns the pointer's value as raw bytes, lowest byte first, one byte per byte of uintptr_t. For
// example, 0x1234 on a 64-bit build gives 34 12 00 00 00 00 00 00. The tests put these bytes into
// a plain QMimeData to show that copying an address into a payload does not make it decode.
QByteArray AddressBytes(const void *pointer) {
  QByteArray bytes;
  const auto value = reinterpret_cast<uintptr_t>(pointer);
  for (size_t i = 0; i < sizeof value; ++i)
    bytes.append(char((value >> (8 * i)) & 0xFF));
  return bytes;
}

// Builds on PasteFixture, which supplies the scene and helpers. It adds one resource of its own
// that must be removed again before the fixture's own teardown.
class DragObjectTest : public PasteFixture {
protected:
  // One payload of each format, things alive.
  struct Payloads {
    // One payload per constructor form. The tests index them in this order: object 0, entry 1,
    // clip 2, resource 3, colour 4.
    std::unique_ptr<CUIDragObject> object, entry, clip, resource, color;
  };
  // Each call adds a node, saves it as a resource listed with the resource manager, and wraps both
  // and a clip on that node's channel. A test should call this at most once, because m_pResource
  // keeps only the last resource saved.
  Payloads Make() {
    ZnNode *node = AddNode(TransformNodeId, "Dragged");
    ZnResource *stored = ZnContext::GetResourceLoader()->SaveNode(node, true, 0, 0);
    ZnContext::GetResourceMgr()->Add(stored);
    // Kept so TearDown can delete the listed resource. The payload holds only the pointer, so
    // deleting the payload would not remove the resource from the manager.
    m_pResource = stored;
    // The clip spans 0 to 80 and has one channel and one group. The clone test later compares
    // against that first channel.
    auto clip = std::make_unique<ZnKeyframeInstance>(0.0f, 80.0f);
    clip->AddInterpolator(node->GetRecord().Find(1792));
    clip->AddGroup();
    Payloads p;
    p.object = std::make_unique<CUIDragObject>(static_cast<CEBFactoryObject *>(node));
    p.entry = std::make_unique<CUIDragObject>(CEBRepository::GetEntry(TransformNodeId));
    p.clip = std::make_unique<CUIDragObject>(std::move(clip));
    p.resource = std::make_unique<CUIDragObject>(stored);
    p.color = std::make_unique<CUIDragObject>(Color(10, 20, 30, 40));
    return p;
  }
  // The resource is deleted while the fixture's scene and context are still up, since
  // PasteFixture::TearDown runs after it. If nothing was made, m_pResource is null and nothing is
  // deleted.
  void TearDown() override {
    if (m_pResource)
      ZnContext::GetResourceMgr()->Delete(m_pResource);
    PasteFixture::TearDown();
  }
  // Null unless Make ran, so tests that never call Make skip the deletion.
  ZnResource *m_pResource = nullptr;
};

// Checks that every payload lists exactly one format and answers data requests only for that name.
// Text, null and unknown names all come back empty or false.
TEST_F(DragObjectTest, EachPayloadOffersOneFormat) {
  Payloads p = Make();
  const std::pair<CUIDragObject *, const char *> cases[] = {
      {p.object.get(), "Zinkraft/CEBFactoryObject"}, {p.entry.get(), "Zinkraft/CEBRepositoryEntry"},
      {p.clip.get(), "Zinkraft/ZnKeyframeInstance"}, {p.resource.get(), "Zinkraft/ZnResource"},
      {p.color.get(), "Zinkraft/CEBColor"}};
  for (const auto &[payload, name] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(payload->formats(), QStringList{QString::fromLatin1(name)});
    EXPECT_STREQ(payload->format(0), name);
    // Both index 1 and index -1 fall outside the single entry, so both give null rather than a
    // wrapped index.
    EXPECT_EQ(payload->format(1), nullptr);
    EXPECT_EQ(payload->format(-1), nullptr);
    EXPECT_TRUE(payload->provides(name));
    EXPECT_TRUE(payload->hasFormat(QString::fromLatin1(name)));
    EXPECT_FALSE(payload->provides("text/plain"));
    // A null format name must be refused, not dereferenced.
    EXPECT_FALSE(payload->provides(nullptr));
    EXPECT_TRUE(payload->encodedData("text/plain").isEmpty());
    EXPECT_TRUE(payload->encodedData(nullptr).isEmpty());
    EXPECT_TRUE(payload->data(QStringLiteral("text/plain")).isEmpty());
    // The QString accessor and the char* accessor must give the same bytes for the payload's own
    // format.
    EXPECT_EQ(payload->data(QString::fromLatin1(name)), payload->encodedData(name));
  }
  EXPECT_EQ(p.color->encodedData("Zinkraft/CEBColor"), QByteArray("\x0A\x14\x1E\x28", 4));
  // A pointer format's bytes name the process, never the thing.
  const QByteArray bytes = p.object->encodedData("Zinkraft/CEBFactoryObject");
  // Twelve bytes: four naming this process, then eight more. Neither part holds the decoded
  // object's address.
  EXPECT_EQ(bytes.size(), 12);
  const auto pid = uint32_t(::getpid());
  // The first four bytes are the process id as a native-order uint32_t, so a decoder can tell
  // payloads from another process.
  EXPECT_EQ(bytes.left(4), QByteArray(reinterpret_cast<const char *>(&pid), 4));
  EXPECT_FALSE(bytes.contains(AddressBytes(CUIDragObject::Decode2CEBFactoryObject(p.object.get()))));
  // The object payload and the resource payload carry different things yet have identical bytes,
  // so the bytes alone cannot say which thing is meant.
  EXPECT_EQ(p.resource->encodedData("Zinkraft/ZnResource"), bytes);
}

// Each decoder gives a result only for the format it was built for. Every other payload decodes to
// null, or to a false return for colours.
TEST_F(DragObjectTest, EachDecoderAnswersOnlyItsFormat) {
  Payloads p = Make();
  CUIDragObject *all[] = {p.object.get(), p.entry.get(), p.clip.get(), p.resource.get(), p.color.get()};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(CUIDragObject::Decode2CEBFactoryObject(all[i]) != nullptr, i == 0);
    EXPECT_EQ(CUIDragObject::Decode2CEBRepositoryEntry(all[i]) != nullptr, i == 1);
    EXPECT_EQ(CUIDragObject::Decode2ZnKeyframeInstance(all[i]) != nullptr, i == 2);
    EXPECT_EQ(CUIDragObject::Decode2ZnResource(all[i]) != nullptr, i == 3);
    Color color(1, 2, 3, 4);
    // Given an out pointer, Decode2CEBColor reports success as a bool and writes only on success.
    EXPECT_EQ(CUIDragObject::Decode2CEBColor(all[i], &color), i == 4);
    if (i != 4) {
      EXPECT_EQ(color, Color(1, 2, 3, 4)) << "out untouched";
      // Without an out pointer, a failed colour decode returns opaque white, 255 in all four
      // channels, not an error.
      EXPECT_EQ(CUIDragObject::Decode2CEBColor(all[i]), Color(255, 255, 255, 255));
    }
  }
  EXPECT_EQ(CUIDragObject::Decode2CEBColor(p.color.get()), Color(10, 20, 30, 40));
  EXPECT_EQ(CUIDragObject::Decode2ZnResource(p.resource.get()), m_pResource);
  EXPECT_EQ(CUIDragObject::Decode2CEBRepositoryEntry(p.entry.get()), CEBRepository::GetEntry(TransformNodeId));
  // A null QMimeData is accepted and gives the same empty results as a payload of the wrong
  // format.
  EXPECT_EQ(CUIDragObject::Decode2CEBFactoryObject(static_cast<const QMimeData *>(nullptr)), nullptr);
  EXPECT_EQ(CUIDragObject::Decode2CEBColor(static_cast<const QMimeData *>(nullptr)), Color(255, 255, 255, 255));

  // A clone is the same payload; a clip is copied with it.
  std::unique_ptr<CUIDragObject> clone = p.clip->Clone();
  // Cloning a clip payload makes a new clip. The clone decodes to a different address that still
  // refers to the same scene channel.
  ZnKeyframeInstance *copied = CUIDragObject::Decode2ZnKeyframeInstance(clone.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, CUIDragObject::Decode2ZnKeyframeInstance(p.clip.get()));
  // The channel is reached again through the scene's first child, the node Make added, so this
  // checks that the copy kept the original channel.
  EXPECT_EQ(copied->GetInterpolatorArray()->GetAt(0), scene->GetFirstChild()->GetRecord().Find(1792));
  EXPECT_EQ(CUIDragObject::Decode2CEBColor(p.color->Clone().get()), Color(10, 20, 30, 40));
}

// When a plain QMimeData carries several formats, only the one set first is decoded. A later
// format is ignored even if its bytes are valid.
TEST_F(DragObjectTest, OnlyTheFirstFormatOfAnySourceCounts) {
  QMimeData resourceFirst;
  resourceFirst.setData("Zinkraft/ZnResource", AddressBytes(this));
  resourceFirst.setData("Zinkraft/CEBColor", QByteArray("\1\2\3\4", 4));
  // The colour bytes are well formed, but ZnResource was set first, so the colour decode still
  // fails.
  EXPECT_FALSE(CUIDragObject::Decode2CEBColor(&resourceFirst, nullptr));

  // Colours come from any source, exactly four bytes.
  const std::pair<QByteArray, bool> colors[] = {
      {QByteArray("\1\2\3\4", 4), true}, {QByteArray("\1\2\3", 3), false}, {QByteArray("\1\2\3\4\5", 5), false}};
  // With the colour first, only a length of exactly four decodes. Three or five bytes are refused.
  for (const auto &[bytes, decodes] : colors) {
    QMimeData colorFirst;
    colorFirst.setData("Zinkraft/CEBColor", bytes);
    colorFirst.setData("Zinkraft/ZnResource", AddressBytes(this));
    Color color;
    EXPECT_EQ(CUIDragObject::Decode2CEBColor(&colorFirst, &color), decodes) << bytes.size();
    if (decodes) {
      EXPECT_EQ(color, Color(1, 2, 3, 4));
    }
    // The resource entry comes second here, and its bytes are this fixture's address, so it never
    // decodes.
    EXPECT_EQ(CUIDragObject::Decode2ZnResource(&colorFirst), nullptr);
  }
}

// Pointer formats decode only from this process's own drag objects, and only while the thing they
// name is still live or listed.
TEST_F(DragObjectTest, ForeignAndStalePointerPayloadsDecodeAsNothing) {
  ZnNode *node = AddNode(TransformNodeId, "Live");
  // Bytes holding a live node's address, from a payload of no drag object.
  QMimeData foreign;
  foreign.setData("Zinkraft/CEBFactoryObject", AddressBytes(node));
  // The bytes hold a live node's address, but a plain QMimeData lacks the process prefix, so the
  // decode fails. CanPaste and Paste fail with it.
  EXPECT_EQ(CUIDragObject::Decode2CEBFactoryObject(&foreign), nullptr);
  EXPECT_EQ(CUIDragObject::CanPaste(&foreign, scene), 0u);
  EXPECT_FALSE(CUIDragObject::Paste(&foreign, scene, 1, nullptr));
  QMimeData foreignEntry;
  foreignEntry.setData("Zinkraft/CEBRepositoryEntry", AddressBytes(CEBRepository::GetEntry(TransformNodeId)));
  EXPECT_EQ(CUIDragObject::Decode2CEBRepositoryEntry(&foreignEntry), nullptr);

  // Our own payloads of things that went.
  ZnNode *gone = AddNode(TransformNodeId, "Gone");
  CUIDragObject object(static_cast<CEBFactoryObject *>(gone));
  // ASSERT first, so the later nulls are known to come from the node being detached and not from a
  // bad payload.
  ASSERT_EQ(CUIDragObject::Decode2CEBFactoryObject(&object), gone);
  auto clip = std::make_unique<ZnKeyframeInstance>(0.0f, 40.0f);
  clip->AddInterpolator(gone->GetRecord().Find(1792));
  clip->AddGroup();
  CUIDragObject clipPayload(std::move(clip));
  ASSERT_NE(CUIDragObject::Decode2ZnKeyframeInstance(&clipPayload), nullptr);
  // Detaching the node from the scene is enough to make both the object payload and the clip that
  // uses its channel decode as null.
  gone->SetParentT(nullptr);
  EXPECT_EQ(CUIDragObject::Decode2CEBFactoryObject(&object), nullptr);
  EXPECT_EQ(CUIDragObject::Decode2ZnKeyframeInstance(&clipPayload), nullptr);
  EXPECT_EQ(CUIDragObject::CanPaste(&object, scene), 0u);

  // A saved resource decodes only while the resource manager or the clipboard lists it. This one
  // starts in neither.
  ZnResource *stored = ZnContext::GetResourceLoader()->SaveNode(node, true, 0, 0);
  CUIDragObject unlisted(stored);
  EXPECT_EQ(CUIDragObject::Decode2ZnResource(&unlisted), nullptr) << "in neither manager";
  // Listing it on the clipboard makes the same payload decode, and deleting it from there makes it
  // stop again.
  ZnContext::GetClipboard()->Add(stored);
  EXPECT_EQ(CUIDragObject::Decode2ZnResource(&unlisted), stored);
  ZnContext::GetClipboard()->Delete(stored);
  EXPECT_EQ(CUIDragObject::Decode2ZnResource(&unlisted), nullptr);
}

// A helper process puts a CEBFactoryObject payload on the system clipboard holding this node's
// address, sent in hex. It prints "ready" once it has done so.
TEST_F(DragObjectTest, APayloadOfAnotherProcessOnTheClipboardDecodesAsNothing) {
  ZnNode *node = AddNode(TransformNodeId, "Target");
  const QString helper = QCoreApplication::applicationDirPath() + "/TrellisClipboardHelper";
  QProcess process;
  process.start(helper, {QString::number(reinterpret_cast<uintptr_t>(node), 16)});
  ASSERT_TRUE(process.waitForStarted(5000)) << helper.toStdString();
  ASSERT_TRUE(process.waitForReadyRead(10000));
  ASSERT_TRUE(process.readAllStandardOutput().startsWith("ready"));

  const QMimeData *data = nullptr;
  QElapsedTimer timer;
  timer.start();
  // Polls for up to five seconds, handling events on each pass so the clipboard change from the
  // other process can arrive.
  while (timer.elapsed() < 5000) {
    QCoreApplication::processEvents();
    data = QApplication::clipboard()->mimeData();
    if (data && data->hasFormat(QStringLiteral("Zinkraft/CEBFactoryObject")))
      break;
  }
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat(QStringLiteral("Zinkraft/CEBFactoryObject")));
  // The clipboard bytes are exactly the live node's address, yet the decode must still refuse them
  // because they come from another process.
  EXPECT_EQ(data->data(QStringLiteral("Zinkraft/CEBFactoryObject")), AddressBytes(node));
  EXPECT_EQ(CUIDragObject::Decode2CEBFactoryObject(data), nullptr);
  EXPECT_EQ(CUIDragObject::CanPaste(data, scene), 0u);
  EXPECT_FALSE(CUIDragObject::Paste(data, scene, 1, nullptr));
  EXPECT_FALSE(CUIDragObject::Paste(data, scene, 4, nullptr));
  // The refused pastes with masks 1 and 4 must leave the node where it was.
  EXPECT_EQ(node->GetParent(), scene);
  // The helper keeps running to hold the clipboard, so it is killed and waited for here.
  process.kill();
  process.waitForFinished(5000);
}

// The mask from Ctrl, Shift and "FrameOperations", left and right keys alike.
TEST_F(DragObjectTest, TheMaskFollowsTheKeysAndFrameOperations) {
  ZnNode *moved = AddNode(TransformNodeId, "Moved");
  ZnNode *target = AddNode(TransformNodeId, "Target");
  ZnNode *colored = AddNode(ColorNodeId, "Colored");
  auto *shader = AddMedia<ZnShader>(TextureShaderId, "Shader");
  ZnInterpolator *channel = target->GetRecord().Find(1792);
  zntest::addKey(channel, 0.0f, 1.0);
  auto clip = std::make_unique<ZnKeyframeInstance>(0.0f, 40.0f);
  clip->AddInterpolator(moved->GetRecord().Find(1792));
  clip->AddGroup();
  CUIDragObject clipPayload(std::move(clip));
  ZnResource *stored = ZnContext::GetResourceLoader()->SaveKeyframe(
      CUIDragObject::Decode2ZnKeyframeInstance(&clipPayload), 0, 0);
  ASSERT_NE(stored, nullptr);
  ZnContext::GetClipboard()->Add(stored);
  CUIDragObject storedPayload(stored);
  CUIDragObject nodePayload(static_cast<CEBFactoryObject *>(moved));
  CUIDragObject shaderPayload(static_cast<CEBFactoryObject *>(shader));
  CUIDragObject colorPayload(Color(1, 2, 3, 4));
  CUIDragObject entryPayload(CEBRepository::GetEntry(TransformNodeId));

  // One row per state of the keys and the FrameOperations value, with the masks expected from
  // CanPaste for a clip, a stored clip, a node and a colour.
  struct Case {
    std::initializer_list<int> keys;
    uint8_t frameOperations;
    uint32_t clip, stored, node, media;
  };
  // Left, right and generic keys give the same row, and Alt alone matches no keys. FrameOperations
  // 1 swaps the Shift effect for the clip, stored and node masks: no keys then give 6, 3, 4, as
  // Shift does at 0. The colour mask still follows Shift only.
  const Case cases[] = {
      {{}, 0, 4, 1, 4, 1},
      {{VK_LCONTROL}, 0, 1, 1, 1, 1},
      {{VK_RCONTROL}, 0, 1, 1, 1, 1},
      {{VK_CONTROL}, 0, 1, 1, 1, 1},
      {{VK_LSHIFT}, 0, 6, 3, 4, 2},
      {{VK_RSHIFT}, 0, 6, 3, 4, 2},
      {{VK_LCONTROL, VK_RSHIFT}, 0, 3, 3, 1, 2},
      {{}, 1, 6, 3, 4, 1},
      {{VK_RSHIFT}, 1, 4, 1, 4, 2},
      {{VK_RCONTROL}, 1, 3, 3, 1, 1},
      {{VK_LCONTROL, VK_LSHIFT}, 1, 1, 1, 1, 2},
      {{VK_LMENU}, 0, 4, 1, 4, 1},
  };
  // The same payloads are reused for every row. Each row sets its keys and FrameOperations value
  // before any CanPaste call.
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "case keys " << c.keys.size() << " flip " << int(c.frameOperations)
                                    << " clip " << c.clip);
    // HoldKeys comes from the fixture. CanPaste reads the held modifiers, so it must run before
    // the checks.
    HoldKeys(c.keys);
    CEBRegistry::Setu8(CEBString("FrameOperations"), 3, c.frameOperations);
    EXPECT_EQ(CUIDragObject::GetFrameOperations(), c.frameOperations);
    EXPECT_EQ(CUIDragObject::CanPaste(&clipPayload, channel, 40.0f), c.clip);
    EXPECT_EQ(CUIDragObject::CanPaste(&clipPayload, static_cast<ZnUnknown *>(target), 40.0f), c.clip);
    EXPECT_EQ(CUIDragObject::CanPaste(&storedPayload, channel, 40.0f), c.stored);
    EXPECT_EQ(CUIDragObject::CanPaste(&nodePayload, target), c.node);
    // The target has no shader channel, so the shader gets 1 only where the colour mask is 1, and
    // 0 where that mask is 2.
    EXPECT_EQ(CUIDragObject::CanPaste(&shaderPayload, target), c.media == 1 ? 1u : 0u) << "no shader channel";
    EXPECT_EQ(CUIDragObject::CanPaste(&colorPayload, colored), c.media);
    // A repository entry is always offered as 1, whatever keys are held.
    EXPECT_EQ(CUIDragObject::CanPaste(&entryPayload, target), 1u);
    // The keys play no part for a value keyed on a channel: a key there is
    // replaced (4), else one is added (1).
    EXPECT_EQ(CUIDragObject::CanPaste(Color(1, 2, 3, 4), colored->GetRecord().Find(1796), 0.0f), 1u);
  }
  ZnContext::GetClipboard()->Delete(stored);
}

// The drag rules answer only between Initialize and UnInitialize. Outside that span every query is
// 0 or false, and nothing is created.
TEST_F(DragObjectTest, TheRulesRefuseOutsideTheStartAndStop) {
  ZnNode *target = AddNode(TransformNodeId, "Target");
  CUIDragObject entryPayload(CEBRepository::GetEntry(TransformNodeId));
  CEBRegistry::Setu8(CEBString("FrameOperations"), 3, 1);
  ASSERT_TRUE(CUIDragObject::IsInitialized());
  ASSERT_EQ(CUIDragObject::CanPaste(&entryPayload, target), 1u);

  // After this call, FrameOperations reads 0 even though the registry still holds 1.
  CUIDragObject::UnInitialize();
  EXPECT_FALSE(CUIDragObject::IsInitialized());
  EXPECT_EQ(CUIDragObject::GetFrameOperations(), 0u);
  EXPECT_EQ(CUIDragObject::CanPaste(&entryPayload, target), 0u);
  EXPECT_FALSE(CUIDragObject::Paste(&entryPayload, target, 1, nullptr));
  EXPECT_EQ(target->GetFirstChild(), nullptr);
  EXPECT_FALSE(Pending());

  // Initialize reads the registry value again, so 1 is back without another Setu8.
  CUIDragObject::Initialize();
  EXPECT_EQ(CUIDragObject::GetFrameOperations(), 1u);
  EXPECT_TRUE(CUIDragObject::Paste(&entryPayload, target, 1, nullptr));
  EXPECT_NE(target->GetFirstChild(), nullptr);
}

// A plain TEST with no fixture. It stops and restarts the whole UI kernel and must leave the rules
// started, because other tests assert IsInitialized on entry.
TEST(DragStartStop, TheUIKernelStartsAndStopsTheRules) {
  ASSERT_TRUE(CUIDragObject::IsInitialized());
  // Stopping the kernel must also stop the drag rules, which then report FrameOperations as 0.
  trellisUnInitialize();
  EXPECT_FALSE(CUIDragObject::IsInitialized());
  EXPECT_EQ(CUIDragObject::GetFrameOperations(), 0u);
  // StartAll must start the rules again, or every later test that asserts IsInitialized fails.
  ASSERT_TRUE(trellistest::StartAll());
  EXPECT_TRUE(CUIDragObject::IsInitialized());
}

// A widget that takes drops on a node as a scene view would.
class DropTarget : public QWidget {
public:
  // Drops are enabled here, or Qt would deliver no drag events to this widget.
  explicit DropTarget(ZnNode *node) : m_pNode(node) { setAcceptDrops(true); }
  uint32_t lastMask = 0;
  int drops = 0;
  bool lastPasted = false;

protected:
  // Every enter is accepted, so the widget always gets the drop. The decision is made in
  // dropEvent.
  void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
  // Counts every drop, then asks CanPaste for the mask and pastes at the drop point with depth 0.
  // The drop is accepted only if the paste worked.
  void dropEvent(QDropEvent *event) override {
    ++drops;
    lastMask = CUIDragObject::CanPaste(event->mimeData(), m_pNode);
    const double position[3] = {event->position().x(), event->position().y(), 0.0};
    // A zero mask skips Paste, so a refused payload is never pasted.
    lastPasted = lastMask && CUIDragObject::Paste(event->mimeData(), m_pNode, lastMask, position);
    if (lastPasted)
      event->acceptProposedAction();
    else
      event->ignore();
  }

private:
  ZnNode *m_pNode;
};

// Sends real enter and drop events to a widget. Dropping a repository entry must create a child at
// the drop point and one undo step.
TEST_F(DragObjectTest, ARealDropCreatesANodeWhereItLands) {
  ZnNode *target = AddNode(TransformNodeId, "Target");
  DropTarget widget(target);
  widget.resize(100, 100);
  CUIDragObject payload(CEBRepository::GetEntry(TransformNodeId));
  ASSERT_EQ(CUIDragObject::CanPaste(&payload, target), 1u);
  widget.show();
  // As in a real drag, the widget that took the enter gets the drop.
  QDragEnterEvent enter(QPoint(12, 34), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &enter);
  ASSERT_TRUE(enter.isAccepted());
  // The drop is at (12, 34), so the new node's channel should hold 12, the drop's x.
  QDropEvent drop(QPointF(12, 34), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &drop);
  EXPECT_TRUE(widget.lastPasted) << widget.lastMask << " drops " << widget.drops;
  EXPECT_TRUE(drop.isAccepted());
  ZnNode *made = target->GetFirstChild();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(std::string(made->GetName().GetView()), "Transform node");
  // The channel holds 12 at time 0, the x of the drop point.
  EXPECT_EQ(KeyValue(made->GetRecord().Find(1792), 0.0f), 12.0);
  // The paste went through the undo stack under this label.
  EXPECT_EQ(LastLabel(), "Create node");

  // The same drop with a plain QMimeData holding the entry's address must be refused.
  QMimeData foreign;
  foreign.setData("Zinkraft/CEBRepositoryEntry", AddressBytes(CEBRepository::GetEntry(TransformNodeId)));
  QDragEnterEvent enterForeign(QPoint(1, 1), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &enterForeign);
  QDropEvent refused(QPointF(1, 1), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &refused);
  // A second drop arrived, so the refusal came from a zero mask and not from a missing event.
  EXPECT_EQ(widget.drops, 2);
  EXPECT_EQ(widget.lastMask, 0u);
  EXPECT_FALSE(refused.isAccepted());
}

// QDrag takes ownership of its mime data, so the payload is deleted with the drag. The QPointer
// sees that as null.
TEST_F(DragObjectTest, ADragOwnsItsPayload) {
  QWidget source;
  // Created with new and not owned here, so the drag is the only owner and nothing else may delete
  // it.
  QPointer<CUIDragObject> payload = new CUIDragObject(Color(1, 2, 3, 4));
  {
    QDrag drag(&source);
    drag.setMimeData(payload);
    EXPECT_EQ(drag.mimeData(), payload.data());
  }
  EXPECT_TRUE(payload.isNull());
}

} // namespace
} // namespace pastetest
