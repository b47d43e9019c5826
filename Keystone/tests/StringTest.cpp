/*
 * Tests CEBString, whose handles share one buffer until a change and which keeps an unset string
 * apart from set empty text. Text converts results for the string comparisons. DecimalCommaLocale
 * switches to a decimal-comma locale where the machine has one. The tests cover number text,
 * private changes through shared buffers, appending and formatting from a string's own text, range
 * cuts, searches, comparisons, writing straight into the buffer, and CEBStringArray lookups by
 * value.
 */
#include <Keystone.h>

#include "DecimalCommaLocale.h"
#include "StringText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(StringTest, UnsetAndEmptyTextReadAlikeButCompareApart) {
  const CEBString unset;
  const CEBString empty("");
  EXPECT_TRUE(unset.IsEmpty());
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_STREQ(unset, "");
  EXPECT_EQ(unset.GetLength(), 0);
  // GetSize counts the terminator, so both report 1 even though only empty has text set.
  EXPECT_EQ(unset.GetSize(), 1);
  EXPECT_EQ(empty.GetSize(), 1);
  // Equality keeps unset apart from empty, and Compare orders unset first, at -1.
  EXPECT_FALSE(unset == empty);
  EXPECT_FALSE(unset == "");
  EXPECT_TRUE(unset == CEBString());
  EXPECT_EQ(unset.Compare(""), -1);
  EXPECT_EQ(empty.Compare(unset), 1);
  // A null text counts as unset.
  EXPECT_EQ(unset.Compare(static_cast<const char *>(nullptr)), 0);
  EXPECT_EQ(empty.Compare(static_cast<const char *>(nullptr)), 1);
  EXPECT_TRUE(CEBString(static_cast<const char *>(nullptr)).IsUnset());

  // The true flag gives the copy a buffer of its own, which turns unset into set empty text.
  const CEBString deep(unset, true);
  EXPECT_FALSE(deep.IsUnset());
  EXPECT_FALSE(deep == unset);
  EXPECT_TRUE(deep == empty);
}

TEST(StringTest, ScalarsGiveTheirDecimalText) {
  struct Case {
    CEBString value;
    const char *text;
  };
  const Case cases[] = {
      {CEBString(true), "true"},
      {CEBString(false), "false"},
      {CEBString('A'), "A"},
      {CEBString(int8_t(-1)), "-1"},
      {CEBString(uint8_t(255)), "255"},
      {CEBString(int16_t(-32768)), "-32768"},
      {CEBString(uint16_t(65535)), "65535"},
      {CEBString(int32_t(INT32_MIN)), "-2147483648"},
      {CEBString(uint32_t(4294967295u)), "4294967295"},
      {CEBString(int64_t(1) << 32), "4294967296"},
      {CEBString(INT64_MIN), "-9223372036854775808"},
      {CEBString(UINT64_MAX), "18446744073709551615"},
      {CEBString(1.5f), "1.5"},
      {CEBString(0.1f), "0.1"},
      {CEBString(0.1), "0.1"},
      {CEBString(100000.0), "100000"},
      {CEBString(1000000.0), "1e+06"},
      {CEBString(1.0 / 3.0), "0.333333"},
      {CEBString(-2.5e-7), "-2.5e-07"},
      {CEBString(static_cast<long double>(2.25)), "2.25"},
  };
  // The double cases match six significant digits with an exponent once those run out, as in
  // 0.333333 and 1e+06.
  for (const auto &c : cases)
    EXPECT_EQ(Text(c.value), c.text);

  CEBString s("n=");
  // Adding a number appends its decimal text, and adding true appends the word true.
  s += 42;
  s += ' ';
  s += 0.5;
  s += true;
  EXPECT_EQ(Text(s), "n=42 0.5true");
  s = uint8_t(7);
  EXPECT_EQ(Text(s), "7");
  EXPECT_EQ(Text(CEBString("v") + int64_t(-3)), "v-3");
}

TEST(StringTest, NumbersIgnoreTheProcessLocale) {
  DecimalCommaLocale comma;
  if (!comma.IsActive())
    GTEST_SKIP() << "no decimal-comma locale on this machine";
  EXPECT_EQ(Text(CEBString(0.5)), "0.5");
  EXPECT_EQ(Text(CEBString(1.25f)), "1.25");
  CEBString f;
  // Formatted numbers use a dot as well.
  f.Format(32, "%g|%.2f", 0.5, 3.25);
  EXPECT_EQ(Text(f), "0.5|3.25");
}

TEST(StringTest, ChangesThroughASharedBufferStayPrivate) {
  CEBString a("shared");
  CEBString b(a);
  // Assigning to b replaces only b's text. a keeps the shared original.
  b = "other";
  EXPECT_EQ(Text(a), "shared");

  CEBString c(a);
  c.SetAt(0, 'S');
  c += "!";
  EXPECT_EQ(Text(a), "shared");
  EXPECT_EQ(Text(c), "Shared!");

  CEBString d = a;
  d.Left(3, 0);
  // GetData hands out a writable pointer, so d must already own its buffer when the write lands.
  d.GetData()[0] = 'X';
  EXPECT_EQ(Text(a), "shared");
  EXPECT_EQ(Text(d), "Xha");

  CEBString e = a;
  e.Empty();
  // Empty makes the string unset, not set empty.
  EXPECT_TRUE(e.IsUnset());
  EXPECT_EQ(Text(a), "shared");
}

TEST(StringTest, TextFromItsOwnBufferIsSafe) {
  CEBString s("abc");
  // Here the source and the target are the same buffer.
  s += s;
  EXPECT_EQ(Text(s), "abcabc");
  s += s.GetText();
  EXPECT_EQ(Text(s), "abcabcabcabc");
  // GetText() + 3 points inside the buffer that this assignment replaces.
  s = s.GetText() + 3;
  EXPECT_EQ(Text(s), "abcabcabc");
  // Large enough to make the buffer grow while appending itself.
  CEBString big(std::string_view(std::string(100, 'x')));
  big += big.GetText();
  EXPECT_EQ(big.GetLength(), 200);
}

TEST(StringTest, ManyHoldersOfOneTextEachKeepIt) {
  // More holders than a 16-bit count can take.
  const CEBString original("held");
  std::vector<CEBString> copies(40000, original);
  for (auto &c : copies)
    c = original;
  copies.clear();
  EXPECT_EQ(Text(original), "held");
}

TEST(StringTest, CutsKeepOrRemoveTheirRange) {
  struct Case {
    const char *name;
    const char *input; // null: unset
    CEBString (*cut)(const CEBString &);
    const char *expected; // null: unset
  };
  // The expectations include counts past the end (Mid(10,20) of abc gives c, a huge Left count
  // gives bc) and unset results from Left(0,0) and from Mid with a missing closing character or a
  // start past the text.
  const Case cases[] = {
      {"Left(0,0)", "abc", [](const CEBString &s) { return s.GetLeft(0, 0); }, nullptr},
      {"LeftInverse(0,0)", "abc", [](const CEBString &s) { return s.GetLeftInverse(0, 0); }, "abc"},
      {"Left(2,0) empty", "", [](const CEBString &s) { return s.GetLeft(2, 0); }, ""},
      {"Left(2,1)", "abcd", [](const CEBString &s) { return s.GetLeft(2, 1); }, "bc"},
      {"Mid(10,20)", "abc", [](const CEBString &s) { return s.GetMid(10, 20); }, "c"},
      {"MidInverse(1,1)", "abcd", [](const CEBString &s) { return s.GetMidInverse(1, 1); }, "acd"},
      {"Right(2)", "abcd", [](const CEBString &s) { return s.GetRight(2, -1); }, "cd"},
      {"RightInverse(2)", "abcd", [](const CEBString &s) { return s.GetRightInverse(2, -1); }, "ab"},
      {"Left '/'", "dir/file", [](const CEBString &s) { return s.GetLeft('/', false, 0); }, "dir"},
      {"Left '/' incl", "dir/file", [](const CEBString &s) { return s.GetLeft('/', true, 0); }, "dir/"},
      {"Left '/' none", "file", [](const CEBString &s) { return s.GetLeft('/', false, 0); }, "file"},
      {"Right '/'", "dir/file", [](const CEBString &s) { return s.GetRight('/', false, -1); }, "file"},
      {"RightInverse '/'", "dir/file", [](const CEBString &s) { return s.GetRightInverse('/', false, -1); }, "dir/"},
      {"RightInverse none", "file", [](const CEBString &s) { return s.GetRightInverse('/', false, -1); }, ""},
      {"Mid ()", "f(x)", [](const CEBString &s) { return s.GetMid('(', false, ')', false, 0, -1); }, "x"},
      {"Mid () incl", "f(x)", [](const CEBString &s) { return s.GetMid('(', true, ')', true, 0, -1); }, "(x)"},
      {"Mid no )", "f(x", [](const CEBString &s) { return s.GetMid('(', false, ')', false, 0, -1); }, nullptr},
      {"Mid start beyond", "f(x)", [](const CEBString &s) { return s.GetMid('(', false, ')', false, 9, -1); }, nullptr},
      {"TrimLeft", "  a ", [](const CEBString &s) { return s.GetTrimLeft(' ', 0); }, "a "},
      {"TrimRight", "  a ", [](const CEBString &s) { return s.GetTrimRight(' ', -1); }, "  a"},
      {"TrimLeft all", "   ", [](const CEBString &s) { return s.GetTrimLeft(' ', 0); }, ""},
      {"TrimRight all", "   ", [](const CEBString &s) { return s.GetTrimRight(' ', -1); }, ""},
      {"TrimRight beyond", "a  ", [](const CEBString &s) { return s.GetTrimRight(' ', 7); }, "a  "},
      {"Left huge count", "abc", [](const CEBString &s) { return s.GetLeft(INT32_MAX, 1); }, "bc"},
      {"Right huge count", "abc", [](const CEBString &s) { return s.GetRight(INT32_MAX, -1); }, "abc"},
  };
  for (const auto &c : cases) {
    // A null input builds an unset string, and a null expected value requires an unset result, not
    // empty text.
    const CEBString input = c.input ? CEBString(c.input) : CEBString();
    const CEBString result = c.cut(input);
    if (c.expected) {
      EXPECT_FALSE(result.IsUnset()) << c.name;
      EXPECT_EQ(Text(result), c.expected) << c.name;
    } else {
      EXPECT_TRUE(result.IsUnset()) << c.name << " gave '" << Text(result) << "'";
    }
    // Every Get cut returns a new string and leaves its source unchanged.
    EXPECT_TRUE(c.input ? Text(input) == c.input : input.IsUnset()) << c.name << " changed its source";
  }
}

TEST(StringTest, CutsLeaveAnUnsetStringUnset) {
  CEBString s;
  // Each cut returns the string itself so cuts can chain, and none of them turns an unset string
  // into a set one.
  s.Left(2, 0).Right('/', false, -1).TrimLeft(' ', 0);
  EXPECT_TRUE(s.IsUnset());
  // A handle sharing an unset buffer takes its own copy first, which holds
  // empty text.
  CEBString shared;
  CEBString other(shared);
  other.Left(2, 0);
  EXPECT_TRUE(shared.IsUnset());
  EXPECT_FALSE(other.IsUnset());
  EXPECT_TRUE(other.IsEmpty());
}

TEST(StringTest, Searches) {
  const CEBString s("a/b/c");
  // The second argument is the start position. FindLast searches backward from it and FindFirst
  // forward, -1 starts FindLast at the end, and a start out of range gives -1.
  EXPECT_EQ(s.FindLast('/', -1), 3);
  EXPECT_EQ(s.FindLast('/', 2), 1);
  EXPECT_EQ(s.FindLast('/', 5), -1);
  EXPECT_EQ(s.FindLast('/', -2), -1);
  EXPECT_EQ(s.FindFirst('/', 0), 1);
  EXPECT_EQ(s.FindFirst('/', 2), 3);
  EXPECT_EQ(s.FindFirst('/', 5), -1);
  EXPECT_EQ(s.FindFirst("b", 0), 2);
  EXPECT_EQ(s.FindFirst("b/c", 3), -1);
  EXPECT_EQ(CEBString("abc").FindFirst("x", 5), -1);
  // An unset string finds nothing, not even empty text.
  EXPECT_EQ(CEBString().FindFirst("", 0), -1);
  EXPECT_EQ(CEBString().FindLast('a', -1), -1);
}

TEST(StringTest, Comparisons) {
  EXPECT_EQ(CEBString("abc").Compare("abd"), -1);
  EXPECT_EQ(CEBString("abd").Compare("abc"), 1);
  EXPECT_EQ(CEBString("ab").Compare("abc"), -1);
  // Bytes above 127 sort after ASCII.
  EXPECT_EQ(CEBString("\xe9").Compare("z"), 1);
  EXPECT_EQ(CEBString("ABC").CompareNoCase("abc"), 0);
  EXPECT_LT(CEBString("abc").CompareNoCase("ABD"), 0);
  EXPECT_TRUE(CEBString("Hello").IsEqualNoCase("hELLO"));
  EXPECT_TRUE(CEBString().IsEqualNoCase(CEBString()));
  // Unset and set empty differ under the no-case test as well, and a null text does not match an
  // unset string here, even though Compare treats null as unset.
  EXPECT_FALSE(CEBString().IsEqualNoCase(CEBString("")));
  EXPECT_FALSE(CEBString().IsEqualNoCase(static_cast<const char *>(nullptr)));
  EXPECT_TRUE(CEBString("x") != "y");
  EXPECT_TRUE("x" == CEBString("x"));
  EXPECT_EQ(Text("[" + CEBString("path") + "]"), "[path]");
}

TEST(StringTest, GrowthKeepsEveryCharacter) {
  CEBString s;
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    const char c = static_cast<char>('a' + i % 26);
    // Appending 200 characters one at a time crosses several regrowths, and every step checks all
    // the characters so far.
    s += c;
    expected += c;
    ASSERT_EQ(Text(s), expected);
  }
}

TEST(StringTest, WritingIntoTheBuffer) {
  CEBString s("ab");
  char *buffer = s.GetData(10);
  EXPECT_STREQ(buffer, "ab");
  std::snprintf(buffer + 2, 9, "cdef");
  // With -1, ReleaseData measures the length up to the terminator that snprintf wrote. A count
  // cuts the text to that many characters.
  s.ReleaseData(-1);
  EXPECT_EQ(Text(s), "abcdef");
  s.GetData(10);
  s.ReleaseData(3);
  EXPECT_EQ(Text(s), "abc");
  s.ReleaseData(0);
  EXPECT_EQ(Text(s), "");
  EXPECT_FALSE(s.IsUnset());

  // Nothing was written into an unset string: it stays unset and readable.
  CEBString unset;
  unset.ReleaseData(0);
  EXPECT_TRUE(unset.IsUnset());
  EXPECT_STREQ(unset, "");
}

TEST(StringTest, FormatIsBounded) {
  CEBString s("old");
  s.Format(64, "%s-%d", "x", 12);
  EXPECT_EQ(Text(s), "x-12");
  // The first argument caps the length: a longer text keeps five characters, and 0 gives set empty
  // text.
  s.Format(5, "%s", "a text longer than five");
  EXPECT_EQ(Text(s), "a tex");
  EXPECT_EQ(s.GetLength(), 5);
  s.Format(0, "%d", 123);
  EXPECT_EQ(Text(s), "");
}

TEST(StringTest, FormatMayReadItsOwnText) {
  CEBString s("abc");
  // Both %s arguments point into s's own buffer while Format replaces that buffer.
  s.Format(64, "x%sy%s", s.GetText(), s.GetText());
  EXPECT_EQ(Text(s), "xabcyabc");
  // A result that outgrows the old buffer.
  CEBString big(std::string_view(std::string(100, 'z')));
  big.Format(300, "<%s|%s>", big.GetText(), big.GetText());
  EXPECT_EQ(Text(big), "<" + std::string(100, 'z') + "|" + std::string(100, 'z') + ">");
}

TEST(StringTest, ArrayFindsByValue) {
  CEBStringArray a;
  const CEBString values[] = {CEBString(""), CEBString("x"), CEBString(), CEBString("y")};
  for (const auto &v : values)
    a.AddLast(&v);
  // Find compares by value and keeps unset and empty apart: unset is at 2, empty at 0.
  EXPECT_EQ(a.Find(CEBString()), 2);
  EXPECT_EQ(a.Find(CEBString("")), 0);
  EXPECT_EQ(a.Find(CEBString("y")), 3);
  EXPECT_EQ(a.Find(CEBString("z")), -1);

  CEBStringArray copy(a);
  // The copy reports a growth of 64 and holds strings of its own, so changing one leaves a's
  // strings untouched.
  EXPECT_EQ(copy.GetGrowth(), 64);
  EXPECT_EQ(copy.GetSize(), 4);
  copy.GetAt(1)->SetAt(0, 'q');
  EXPECT_EQ(Text(*a.GetAt(1)), "x");
}

} // namespace
