#pragma once

// The 32 x 32 icons (with alpha) that the kernel's class tables name for
// their node and camera classes, the sound icon, and the six icons of stored
// and copied resources, each with its file name under the program folder.
#include <QImage>
#include <QString>

#include <utility>
#include <vector>

std::vector<std::pair<QString, QImage>> classIcons();
