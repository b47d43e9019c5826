// Filter texts made for the old file dialogs, as Qt 6's file dialog takes
// them.
#include <Trellis.h>

#include <gtest/gtest.h>

namespace {

TEST(FileFilter, EntriesSplitAndPatternsSeparatedByBlanks) {
  struct Case {
    const char *filter;
    QStringList entries;
  };
  const Case cases[] = {
      {"All formats (*.png;*.jpg;);;PNG (*.png);;JPEG (*.jpg;*.jpeg);;",
       {"All formats (*.png *.jpg )", "PNG (*.png)", "JPEG (*.jpg *.jpeg)"}},
      {"All formats ();;", {"All formats ()"}},
      {"", {}},
      {";;;;", {}},
      // Outside parentheses a ';' is text; an unclosed one runs to the end.
      {"A;B (*.a;*.b", {"A;B (*.a *.b"}},
      {"Odd) (*.x;*.y)", {"Odd) (*.x *.y)"}},
      {"Scenes (*.zn2)", {"Scenes (*.zn2)"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CUIFileFilter::NameFilters(QString::fromUtf8(c.filter)).join('|').toStdString(),
              c.entries.join('|').toStdString())
        << c.filter;
}

} // namespace
