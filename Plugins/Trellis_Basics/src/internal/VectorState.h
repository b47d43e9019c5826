#pragma once

namespace znx {

// Leaves the processor's wide vector registers clean before long runs of
// scalar maths. Code elsewhere in the process (Qt's wide fills among it) can
// leave them dirty, and then every call into the maths library pays a state
// change: the wheel's picture took seven times as long. Does nothing where
// the processor has no such registers.
void CleanVectorState();

} // namespace znx
