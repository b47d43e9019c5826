// Lines of the sort view dragged with the display's pointer (a program of its
// own, run alone, since a drag grabs the pointer): each drop keys the drawing
// order at the current time as one undoable step.
#include "ViewsKit.h"

#include <gtest/gtest.h>

namespace {

TEST(SortViewDrag, Placeholder) {}

} // namespace
