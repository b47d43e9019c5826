#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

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

// What a child of runInBoundedChild did: body's result, as runInChild gives
// it, and the most address space the child held beyond what it had at its
// start, in bytes (memory a reader reserved counts even if it never wrote to
// it).
struct BoundedRun {
  int result;
  uint64_t grown;
};

// Runs body in a forked child whose address space may grow by at most room
// bytes, so that a reader that allocates what a file claims fails there
// instead of taking the machine's memory, and tells how far it grew.
BoundedRun runInBoundedChild(uint64_t room, const std::function<int()> &body);

// In a child: files may grow to at most bytes; a write beyond fails with
// EFBIG instead of ending the process. Fails writes even for root, which no
// permission does.
void limitFileSize(uint64_t bytes);

// The same limit for a scope of this process: the limit and the handling of
// SIGXFSZ that were before come back when it goes.
class FileSizeLimit {
public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
  uint64_t m_Before;
  void (*m_pHandler)(int);
};

// Runs the test of that name ("Suite.Name") alone in a fresh run of this test
// program, with ZN_FRESH_RUN set, its output kept in folder meanwhile. For a
// case that needs what only a fresh process has (a preference key never set:
// a key keeps its last value when cleared). Passes when that test ran and
// passed; on failure the message holds the run's output.
::testing::AssertionResult passesInAFreshRun(const std::string &test, const std::filesystem::path &folder);
// True in such a fresh run.
bool inAFreshRun();

} // namespace zntest
