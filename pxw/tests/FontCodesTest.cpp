// The way between the program's UTF-8 text and the fonts' Windows-1252
// codes: what each character draws, what is left out, and how bytes that are
// no UTF-8 read.

#include "pxwFontCodes.h"
#include "pxwFontText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pxw::FontCodes;

struct CodesCase {
  const char *what;
  std::string text;
  std::string codes;
  std::u32string missing;
};

class FontCodesOfText : public ::testing::TestWithParam<CodesCase> {};

TEST_P(FontCodesOfText, DrawEachCharacterAsItselfOrLeaveItOut) {
  std::u32string missing;
  EXPECT_EQ(FontCodes::Codes(GetParam().text, &missing), GetParam().codes);
  EXPECT_EQ(missing, GetParam().missing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontCodesOfText,
    ::testing::Values(
        CodesCase{"ascii", "Hello\n\tWorld", "Hello\n\tWorld", U""},
        CodesCase{"latin", "Hello \xC3\xA4\xC3\xB6 \xC3\x9F\xC3\xA9", "Hello \xE4\xF6 \xDF\xE9", U""},
        // The codes 0x80 to 0x9F: euro, quotes, dashes; U+0081 is one of
        // the five left open, U+0080 is no code's.
        CodesCase{"signs", "\xE2\x82\xAC\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x93\xE2\x80\x94\xC2\x81",
                  "\x80\x93\x94\x96\x97\x81", U""},
        CodesCase{"beyond", "\xC5\x81\xC3\xB3" "d\xC5\xBA\xC5\x81", "\xF3" "d", U"\u0141\u017A"},
        CodesCase{"wide", "a\xE4\xB8\xAD\xF0\x9F\x98\x80\xC2\x80", "a", U"\u4E2D\U0001F600\u0080"},
        // Bytes that are no UTF-8 read as the Windows-1252 characters they are.
        CodesCase{"lone", "caf\xE9 \x80", "caf\xE9 \x80", U""},
        CodesCase{"cut short", "\xC3", "\xC3", U""},
        CodesCase{"overlong", "\xC0\xAF\xE0\x80\xAF", "\xC0\xAF\xE0\x80\xAF", U""},
        CodesCase{"surrogate", "\xED\xA0\x80", "\xED\xA0\x80", U""},
        CodesCase{"past the last", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80", U""}),
    [](const auto &info) {
      std::string name = info.param.what;
      for (char &c : name)
        c = c == ' ' ? '_' : c;
      return name;
    });

TEST(FontCodes, EveryCodeGoesToUtf8AndBackToItself) {
  for (int code = 0; code < 256; ++code) {
    const std::string one(1, static_cast<char>(code));
    const std::string text = FontCodes::Text(one);
    std::u32string missing;
    EXPECT_EQ(FontCodes::Codes(text, &missing), one) << code;
    EXPECT_TRUE(missing.empty()) << code;
    EXPECT_EQ(FontCodes::Characters(text), std::u32string(1, FontCodes::Character(static_cast<unsigned char>(code))))
        << code;
  }
  EXPECT_EQ(FontCodes::Text("caf\xE9 \x80\x84"), "caf\xC3\xA9 \xE2\x82\xAC\xE2\x80\x9E");
  EXPECT_EQ(FontCodes::Code(U'\u0142'), -1);
}

TEST(FontCodes, DescribeQuotesEachCharacterWithItsNumber) {
  EXPECT_EQ(FontCodes::Describe(U"\u0142\U0001F600"), "\"\xC5\x82\" (U+0142), \"\xF0\x9F\x98\x80\" (U+1F600)");
}

// A text drawn again and again: its codes follow each change, and what it
// leaves out is told when it changes to a text that leaves something out.
TEST(FontText, CodesFollowTheTextAndWhatIsLeftOutIsToldOncePerText) {
  pxw::FontText text;
  const struct {
    std::string set, codes, told;
  } steps[] = {
      {"", "", ""},
      {"a\xC5\x82", "a", "the fonts have no code for \"\xC5\x82\" (U+0142)"},
      {"a\xC5\x82", "a", ""},
      {"a\xC3\xA9", "a\xE9", ""}, // as long as the one before
      {"a\xC5\x82", "a", "the fonts have no code for \"\xC5\x82\" (U+0142)"},
      {"", "", ""},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.set);
    EXPECT_EQ(text.Set(step.set), step.told);
    EXPECT_EQ(text.Codes(), step.codes);
  }
}

} // namespace
