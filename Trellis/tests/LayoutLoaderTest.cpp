// The layout loader, with layouts that are wrong in every way a file can be.
#include "TrellisTestEnv.h"

#include "kit/LogCapture.h"
#include "kit/UIKit.h"

#include <Trellis.h>

#include "CEBNodeParser.h"
#include "CEBStringStream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Loads a layout and releases what it made at scope end.
class Loaded {
public:
  // Members are built in declaration order: m_Log first, so it catches the load's messages, then
  // the stream, parser and loader. The body opens the parser and loads at once, so ok and root are
  // set when construction ends.
  explicit Loaded(const std::string &text) : m_Stream(text.c_str(), true) {
    m_Parser.Open(&m_Stream, true, true);
    ok = m_Loader.Load(m_Parser, &root);
  }
  // Releases every component the load made, so components made by one Loaded do not outlive it.
  ~Loaded() { m_Loader.GetArray()->ReleaseAll(); }
  // The names of the components made, in order.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // Walks the loader's array in creation order, which follows the order of the Array entries.
    for (CUIComponent *c : *m_Loader.GetArray())
      names.emplace_back(c->GetName().GetView());
    return names;
  }
  CUIComponentLoader &Loader() { return m_Loader; }
  // Stays false when the load fails; root may then stay null.
  bool ok = false;
  CUIComponent *root = nullptr;

private:
  zntest::LogCapture m_Log;
  CEBStringStream m_Stream;
  CEBNodeParser m_Parser;
  CUIComponentLoader m_Loader;

public:
  // Declared after m_Log, so it is bound to a member that is already built; it gives read-only
  // access to the captured log.
  const zntest::LogCapture &log = m_Log;
};

// Names are written in mixed case on purpose: Root says main, and the second node says MAIN and
// right. The second node's Properties block is empty.
const char kGood[] = R"(Array {
  ZnTestHost { Name { "Main" } }
  ZnTestPanel { Name { "Left" } }
  ZnTestPanel { Name { "Right" } }
}
Root { "main" }
Tree {
  Node { Parent { "Main" } Child { "Left" } Properties { Place { "left" } } }
  Node { Parent { "MAIN" } Child { "right" } Properties { } }
}
)";

TEST(LayoutLoader, BuildsTheTreeAndLetsParentsPlaceTheirChildren) {
  Loaded layout(kGood);
  ASSERT_TRUE(layout.ok) << layout.log.all();
  // The names come back as written in the Array, not as spelled in Root or Tree.
  EXPECT_EQ(layout.Names(), (std::vector<std::string>{"Main", "Left", "Right"}));
  ASSERT_NE(layout.root, nullptr);
  auto *host = dynamic_cast<zntest::TestHost *>(layout.root);
  ASSERT_NE(host, nullptr);
  using Placed = std::vector<std::pair<std::string, std::string>>;
  // The host records one (child, place) pair per tree node, in tree order. The empty Properties
  // gives an empty place, and MAIN and right resolved to Main and Right.
  EXPECT_EQ(host->placed, (Placed{{"Left", "left"}, {"Right", ""}}));
  // Find ignores case: LEFT yields the component at index 1, which is Left.
  EXPECT_EQ(layout.Loader().Find(CEBString("LEFT")), layout.Loader().GetArray()->GetAt(1));
  // Made through the repository: listed like every component.
  EXPECT_EQ(CUIComponent::GetComponent(CEBString("Right")), layout.Loader().GetArray()->GetAt(2));

  CEBStringStream none("");
  CEBNodeParser parser(&none, true, true);
  // Save returns false here, even with a parser on a valid empty stream and a loaded root.
  EXPECT_FALSE(layout.Loader().Save(parser, layout.root));
}

struct LayoutCase {
  const char *what;
  std::string text;
  bool ok;
  std::vector<std::string> made;
  // Tested by its first character, so an empty string means no message is checked.
  const char *message; // an Info message the load logs ("" when none)
};

// Builds a layout with CRLF line ends. For example, Layout(kMain) gives Array {\r\nZnTestHost {
// Name { "Main" } }}\r\nRoot { "Main" }\r\nTree {\r\n}\r\n.
std::string Layout(const std::string &array, const std::string &tree = "", const char *root = "Main") {
  return "Array {\r\n" + array + "}\r\nRoot { \"" + root + "\" }\r\nTree {\r\n" + tree + "}\r\n";
}

const std::string kMain = R"(ZnTestHost { Name { "Main" } })";
// 256 characters, one more than the 255 the header case names.
const std::string kHeader256(256, 'A');

// The cases pin down three outcomes. Unknown classes, non-components and unreadable entries are
// skipped while later entries are still made. A malformed entry stops the array and keeps only the
// entries before it. A failed root or tree leaves ok false, yet the components already made stay
// listed, as in the refusing-parent case.
TEST(LayoutLoader, HostileLayouts) {
  const LayoutCase cases[] = {
      {"unknown class, later ones made",
       Layout(kMain + R"( Foo { Name { "F" } Sub { 1 } } ZnTestPanel { Name { "P" } })"), true, {"Main", "P"},
       "Unknown UI component [Foo], skipping ..."},
      {"a kernel class is no component",
       Layout(kMain + R"( ZnTestObject { Name { "T" } } ZnTestPanel { Name { "P" } })"), true, {"Main", "P"},
       "Object [ZnTestObject] is not a UI component, skipping ..."},
      {"properties the class cannot read",
       Layout(kMain + R"( ZnTestPanel { Title { "x" } } ZnTestPanel { Name { "P" } })"), true, {"Main", "P"},
       "UI component [ZnTestPanel] could not be created (file format corrupt?), skipping ..."},
      {"an entry that reads less than its node",
       Layout(kMain + R"( ZnTestPanel { Name { "A" } Extra { Deep { 1 } } } ZnTestPanel { Name { "B" } })"), true,
       {"Main", "A", "B"}, ""},
      {"placement the parent reads only in part",
       Layout(kMain + R"( ZnTestPanel { Name { "A" } } ZnTestPanel { Name { "B" } })",
              R"(Node { Parent { "Main" } Child { "A" } Properties { Place { "x" } Extra { Deep { } } } }
                 Node { Parent { "Main" } Child { "B" } Properties { } })"),
       true, {"Main", "A", "B"}, ""},
      {"an empty tree", Layout(kMain), true, {"Main"}, ""},
      {"a refusing parent",
       Layout(R"(ZnTestRefusingHost { Name { "Main" } } ZnTestPanel { Name { "P" } })",
              R"(Node { Parent { "Main" } Child { "P" } Properties { } })"),
       false, {"Main", "P"}, "Invalid node properties for parent [Main] and child [P]"},
      {"an unknown root", Layout(kMain, "", "Nobody"), false, {"Main"},
       "Invalid root reference to non-existring UI component [Nobody], aborting ..."},
      {"an unknown parent",
       Layout(kMain, R"(Node { Parent { "Ghost" } Child { "Main" } Properties { } })"), false, {"Main"},
       "Invalid parent reference to non-existing UI component [Ghost], aborting ..."},
      {"an unknown child",
       Layout(kMain, R"(Node { Parent { "Main" } Child { "Ghost" } Properties { } })"), false, {"Main"},
       "Invalid child reference to non-existing UI component [Ghost], aborting ..."},
      {"a tree item of another name", Layout(kMain, R"(Knot { Parent { "Main" } Child { "Main" } })"), false,
       {"Main"}, ""},
      {"a tree node without properties", Layout(kMain, R"(Node { Parent { "Main" } Child { "Main" } })"), false,
       {"Main"}, ""},
      {"an entry without header", Layout(kMain + " {} "), false, {"Main"}, ""},
      {"only an entry without header", "Array { {} }", false, {}, ""},
      {"a header over 255 characters", Layout(kHeader256 + R"( { Name { "x" } } )" + kMain), false, {}, ""},
      {"an entry that never closes", R"(Array { ZnTestPanel { Name { "A" } )", false, {}, ""},
      {"no array", R"(Root { "Main" } Tree { })", false, {}, ""},
      {"empty text", "", false, {}, ""},
      {"no root", R"(Array { ZnTestHost { Name { "Main" } } } Tree { })", false, {"Main"}, ""},
      {"no tree", R"(Array { ZnTestHost { Name { "Main" } } } Root { "Main" })", false, {"Main"}, ""},
  };
  for (const LayoutCase &c : cases) {
    // A fresh Loaded per case; it is destroyed at the end of the iteration, so its components are
    // released before the next case reuses names like Main.
    Loaded layout(c.text);
    EXPECT_EQ(layout.ok, c.ok) << c.what << "\n" << layout.log.all();
    EXPECT_EQ(layout.Names(), c.made) << c.what;
    if (*c.message) {
      // Matches the message at Info level only.
      EXPECT_TRUE(layout.log.hasMessage(c.message, EB_LOG_INFO)) << c.what << "\n" << layout.log.all();
    }
  }
}

// The static form appends to any array; the member form to the loader's.
TEST(LayoutLoader, LoadArrayAppends) {
  CEBStringStream stream(R"(ZnTestPanel { Name { "A" } } ZnTestPanel { Name { "B" } })");
  CEBNodeParser parser(&stream, true, true);
  CEBPtrArray<CUIComponent> array(64);
  // The static form reads bare entries, with no Array wrapper, into an array the caller supplies.
  EXPECT_TRUE(CUIComponentLoader::LoadArray(parser, &array));
  ASSERT_EQ(array.GetSize(), 2);
  EXPECT_EQ(std::string(array.GetAt(1)->GetName().GetView()), "B");

  CUIComponentLoader loader;
  loader.GetArray()->AddLast(array.GetAt(0));
  // The copy-constructed loader sees the same component as the original; the lowercase a shows the
  // case-insensitive Find.
  CUIComponentLoader copy(loader);
  EXPECT_EQ(copy.Find(CEBString("a")), array.GetAt(0));
  // The components are released through the array they were loaded into.
  array.ReleaseAll();
}

} // namespace
