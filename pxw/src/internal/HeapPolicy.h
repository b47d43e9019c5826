#pragma once

namespace pxw {

// Keeps the heap that a frame frees for the next frame. A software OpenGL
// driver builds each frame in heap blocks (some 30 KB for every draw whose
// state differs from the last: a few hundred nodes take tens of MB) and frees
// them when the frame is done. By default the C library gives such a freed
// top of heap back to the system at once, and the next frame faults every
// page in again: with several rasterising threads that costs far more than
// the drawing. Set once per process, on the first toolkit context.
void keepFrameHeap();

} // namespace pxw
