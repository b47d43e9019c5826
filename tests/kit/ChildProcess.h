#pragma once

#include <cstdint>
#include <functional>

namespace zntest {

// Runs body in a forked copy of the test program and waits for it. Returns
// body's result as the child's exit code (0 to 255), or minus the signal
// that ended the child. The child leaves with _exit: no test or static
// object of the copy runs its clean-up.
int runInChild(const std::function<int()> &body);

// Starts body in a forked child without waiting; returns its process id. The
// child leaves with _exit(body()).
int startChild(const std::function<int()> &body);
// Waits for a child of startChild; the same result as runInChild.
int waitChild(int pid);

// In a child: files may grow to at most bytes; a write beyond fails with
// EFBIG instead of ending the process. Fails writes even for root, which no
// permission does.
void limitFileSize(uint64_t bytes);

} // namespace zntest
