#pragma once

#include <QPixmap>

// The small icons of the play control's buttons (XPM artwork of our own).
namespace znx {

QPixmap PlayIcon();
QPixmap PauseIcon();
QPixmap StopIcon();
QPixmap LoopIcon();

} // namespace znx
