/*
 * Tests for the resource manager and for resources: unique names on add, announcements of adds and
 * removes, sharing of a stream between copies, reading the head of a keyframe clip, and
 * unselecting deleted resources. CountedStream and the counter a test owns show when a shared
 * stream is destroyed. ManagerLog appends each announcement it receives to a string the test owns.
 * StreamOf turns text into an in-memory stream for the keyframe reader. The last test works on the
 * context's resource and selection managers and reads their announcements through SelectionEvents.
 */
#include "SelectionFixture.h"

#include "CEBMemoryStream.h"
#include "CEBStringStream.h"

#include <cstring>

using namespace zntest;

namespace {

// A stream that counts the instances alive.
class CountedStream : public CEBMemoryStream {
public:
  // The constructor raises the counter and the destructor lowers it, so the counter equals the
  // number of live instances; it must outlive every stream that points at it.
  explicit CountedStream(int *alive) : CEBMemoryStream(64), m_pAlive(alive) { ++*m_pAlive; }
  ~CountedStream() override { --*m_pAlive; }

private:
  int *m_pAlive;
};

// Writes the text's bytes without the terminating null; the stream is allocated with new and is
// not freed here.
CEBMemoryStream *StreamOf(const char *text) {
  auto *stream = new CEBMemoryStream(64);
  stream->Write(text, static_cast<int32_t>(std::strlen(text)));
  return stream;
}

// Records a manager's OnAdd and OnRemove.
class ManagerLog : public ZnResourceMgrSignal {
public:
  ManagerLog(std::string *log, const char *what) : ZnResourceMgrSignal(0), m_pLog(log), m_What(what) {}
  // Each entry ends in a space, which is why every expected log ends with one.
  void Emit(ZnResource *resource) override { *m_pLog += m_What + "(" + resource->GetName().GetView().data() + ") "; }

private:
  std::string *m_pLog;
  std::string m_What;
};

using ResourceMgrTest = SelectionTest;

// "walk" clashes with "Walk", so the test expects names that differ only in case to count as equal
// and the second to receive the " (2)" suffix.
TEST_F(ResourceMgrTest, NamesStayUniqueAndEveryChangeIsAnnounced) {
  ZnResourceMgr shelves;
  std::string log;
  shelves.OnAddConnectSignal(new ManagerLog(&log, "Add"));
  shelves.OnRemoveConnectSignal(new ManagerLog(&log, "Remove"));
  auto *first = new ZnResource(ZnResource::m_NodeType, nullptr);
  auto *second = new ZnResource(ZnResource::m_NodeType, nullptr);
  first->SetName("Walk");
  second->SetName("walk");
  shelves.Add(first);
  shelves.Add(second);
  EXPECT_EQ(shelves.GetArray()->GetSize(), 2);
  EXPECT_EQ(std::string(second->GetName().GetView()), "walk (2)");
  EXPECT_EQ(shelves.GetLast(), second);
  // The add announcement carries the renamed name, so renaming happens before the signal fires.
  EXPECT_EQ(log, "Add(Walk) Add(walk (2)) ");

  // Moving one to the other manager keeps it alive and renames it there.
  ZnResourceMgr clipboard;
  auto *third = new ZnResource;
  third->SetName("walk (2)");
  clipboard.Add(third);
  shelves.Remove(second);
  // The clipboard already holds "walk (2)", so the suffix is appended to the whole name rather
  // than raising the number: "walk (2)" becomes "walk (2) (2)".
  clipboard.Add(second);
  EXPECT_FALSE(shelves.Contains(second));
  EXPECT_TRUE(clipboard.Contains(second));
  EXPECT_EQ(std::string(second->GetName().GetView()), "walk (2) (2)");

  // Removing what is not listed still announces it.
  log.clear();
  shelves.Remove(third);
  EXPECT_EQ(log, "Remove(walk (2)) ");
  // Only "Walk" was still listed on the shelves, so the count stays at 1.
  EXPECT_EQ(shelves.GetArray()->GetSize(), 1);

  shelves.DeleteAll();
  EXPECT_EQ(shelves.GetLast(), nullptr);
  clipboard.DeleteAll();
  // Deleting every resource also empties the name space, so no names are left reserved.
  EXPECT_EQ(clipboard.GetNameSpace()->GetMembers()->GetSize(), 0);
}

// The counter shows that copy construction and assignment share one stream, and that the stream
// lives until its last holder lets go of it.
TEST_F(ResourceMgrTest, TheStreamIsSharedByCopiesAndGoesWithTheLast) {
  int alive = 0;
  auto *original = new ZnResource(ZnResource::m_ObjectType, new CountedStream(&alive));
  original->SetPathName("/scenes/");
  original->SetConverterPathName("/old/");
  auto *copy = new ZnResource(*original);
  EXPECT_EQ(copy->GetStream(), original->GetStream());
  EXPECT_EQ(copy->GetType(), ZnResource::m_ObjectType);
  EXPECT_EQ(std::string(copy->GetPathName().GetView()), "/scenes/");
  EXPECT_EQ(std::string(copy->GetConverterPathName().GetView()), "/old/");
  delete original;
  // The copy still holds the stream, so deleting the original does not destroy it.
  EXPECT_EQ(alive, 1);
  ZnResource assigned;
  assigned = *copy;
  delete copy;
  EXPECT_EQ(alive, 1);
  // Setting the held stream again keeps it; another one replaces it.
  assigned.SetStream(assigned.GetStream());
  EXPECT_EQ(alive, 1);
  // The old stream is destroyed and the new one is created, so the count stays at 1.
  assigned.SetStream(new CountedStream(&alive));
  EXPECT_EQ(alive, 1);
  assigned.SetStream(nullptr);
  EXPECT_EQ(alive, 0);
}

// The reader takes Range, GroupArray and LogicalIdArray from the head of the stream; the
// interpolator block after them is not part of what is checked. A copy shares the stream and has
// the same arrays.
TEST_F(ResourceMgrTest, AKeyframeResourceReadsTheHeadOfItsClip) {
  ZnKeyframeResource clip(StreamOf("Range { 480 }\r\nGroupArray { 2, 1 }\r\nLogicalIdArray { 1792, 1793, 1797 }\r\n"
                                   "ZnTestDynamicF64Interpolator {\r\n}\r\n"));
  EXPECT_EQ(clip.GetType(), ZnResource::m_KeyframeType);
  EXPECT_EQ(clip.GetRange(), 480.0f);
  ASSERT_EQ(clip.GetGroupArray()->GetSize(), 2);
  EXPECT_EQ(*clip.GetGroupArray()->GetAt(0), 2);
  ASSERT_EQ(clip.GetLogicalIdArray()->GetSize(), 3);
  EXPECT_EQ(*clip.GetLogicalIdArray()->GetAt(2), 1797u);
  ZnKeyframeResource copy(clip);
  EXPECT_EQ(copy.GetLogicalIdArray()->GetSize(), 3);
  EXPECT_EQ(copy.GetStream(), clip.GetStream());
}

// Every malformed input leaves the range at 0 and the type unchanged. LogCapture collects whatever
// the reader logs for each case.
TEST_F(ResourceMgrTest, AKeyframeResourceOnABadStreamKeepsItsDefaults) {
  struct Case {
    const char *what;
    const char *text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"no range", "GroupArray { 1 }\r\nLogicalIdArray { 7 }\r\n"},
      {"wrong", "Zinkraft {\r\n  Type { \"Scene\" }\r\n}\r\n"},
      {"truncated", "Range { 48"},
      {"hostile", "Range { \"}}}{{{\" }\r\nGroupArray { -1, 99999999999999999999, x }\r\nLogicalIdArray {{{{"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture logs;
    ZnKeyframeResource clip(StreamOf(c.text));
    EXPECT_EQ(clip.GetRange(), 0.0f);
    EXPECT_EQ(clip.GetType(), ZnResource::m_KeyframeType);
  }
  // A resource with no stream keeps both arrays empty.
  ZnKeyframeResource none(nullptr);
  EXPECT_EQ(none.GetGroupArray()->GetSize(), 0);
  EXPECT_EQ(none.GetLogicalIdArray()->GetSize(), 0);
}

// Deleting a selected resource unselects it right away, and the single resource falls back to the
// one still selected.
TEST_F(ResourceMgrTest, DeletingASelectedResourceUnselectsIt) {
  ZnResourceMgr *shelves = ZnContext::GetResourceMgr();
  auto *kept = new ZnResource;
  auto *gone = new ZnResource;
  kept->SetName("kept");
  gone->SetName("gone");
  shelves->Add(kept);
  shelves->Add(gone);
  Selection()->Select(kept);
  Selection()->Select(gone);
  SelectionEvents events(Selection());
  shelves->Delete(gone);
  EXPECT_EQ(events.Take(), "ResourceUnSelect(gone) SelectionChanged ResourceSelectionChanged");
  EXPECT_EQ(Selection()->GetMultipleResources()->GetSize(), 1);
  EXPECT_EQ(Selection()->GetSingleResource(), kept);

  // Inside a batch it leaves at once too, and the commit announces it.
  Selection()->Block();
  shelves->Delete(kept);
  // While blocked, only the per-object unselect is announced; the change events wait for UnBlock.
  EXPECT_EQ(events.Take(), "ResourceUnSelect(kept)");
  EXPECT_FALSE(Selection()->IsSelected(kept));
  Selection()->UnBlock();
  EXPECT_EQ(events.Take(), "SelectionChanged ResourceSelectionChanged");
  EXPECT_EQ(Selection()->GetSingleResource(), nullptr);
  EXPECT_EQ(shelves->GetArray()->GetSize(), 0);
}

} // namespace
