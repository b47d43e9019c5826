/*
 * Holds the play control's button icons as XPM text arrays compiled into the plug-in. Each
 * accessor builds a fresh QPixmap from its array on every call, so nothing is cached here.
 */
#include "PlayIcons.h"

namespace {

// A green triangle pointing right, 10 x 10.
const char *const kPlay[] = {"10 10 3 1", "  c None", ". c #006000", "+ c #20c020",
                             " .        ", " ..       ", " .+.      ", " .++.     ", " .+++.    ",
                             " .+++.    ", " .++.     ", " .+.      ", " ..       ", " .        "};

// Two blue bars, 9 x 9.
const char *const kPause[] = {"9 9 3 1",   "  c None",  ". c #002080", "+ c #3060d0", " ..   .. ",
                              " .+.  .+.", " .+.  .+.", " .+.  .+.", " .+.  .+.", " .+.  .+.",
                              " .+.  .+.", " .+.  .+.", " ..   .. "};

// A red square, 9 x 9.
const char *const kStop[] = {"9 9 3 1",   "  c None",  ". c #700000", "+ c #e03030", ".........",
                             ".+++++++.", ".+++++++.", ".+++++++.", ".+++++++.", ".+++++++.",
                             ".+++++++.", ".+++++++.", "........."};

// Two arrows chasing each other round a loop, 14 x 13.
const char *const kLoop[] = {"14 13 2 1",      "  c None",       ". c #204080",    "      .       ",
                             "    .......   ", "  .   .     . ", " .           .", ".            .",
                             ".            .", ".            .", ".            .", ".            .",
                             " .           .", "  .     .  .  ", "   .......    ", "        .     "};

} // namespace

namespace znx {

// QPixmap reads the XPM layout directly. It is a header of width, height, colour count and
// characters per pixel, then one line per colour with None as transparent, then one string per
// pixel row, each as wide as the header says.
QPixmap PlayIcon() { return QPixmap(kPlay); }
QPixmap PauseIcon() { return QPixmap(kPause); }
QPixmap StopIcon() { return QPixmap(kStop); }
QPixmap LoopIcon() { return QPixmap(kLoop); }

} // namespace znx
