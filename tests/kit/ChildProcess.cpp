/*
 * Process tools for tests: forking a child that runs a body, turning its wait status into one
 * number, bounding a child's address space and measuring its growth, capping file size, and
 * rerunning one test of this program in a separate process. The forked paths share startChild and
 * waitChild. runInBoundedChild gets its measure back through a shared anonymous mapping, because
 * the child's own memory goes with it.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zntest {

int startChild(const std::function<int()> &body) {
  // Flushing every stdio stream before the fork keeps buffered output from being written twice,
  // once by each process.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  // Only the low byte survives as an exit code, so a body returning 256 comes back as 0.
  if (pid == 0)
    ::_exit(body() & 0xff);
  return static_cast<int>(pid);
}

int waitChild(int pid) {
  // A failed fork gives -1, which becomes -1000, a value no exit code or negated signal can take.
  if (pid < 0)
    return -1000;
  int status = 0;
  // Retries when a signal interrupts the wait.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return -1000;
  if (WIFSIGNALED(status))
    return -WTERMSIG(status);
  return WEXITSTATUS(status);
}

int runInChild(const std::function<int()> &body) { return waitChild(startChild(body)); }

namespace {

// A "Vm..." line of /proc/self/status, in bytes; 0 when it is not there.
uint64_t memoryStatus(const std::string &key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, key.size() + 1, key + ":") == 0)
      return std::stoull(line.substr(key.size() + 1)) * 1024;
  return 0;
}

} // namespace

BoundedRun runInBoundedChild(uint64_t room, const std::function<int()> &body) {
  // The child's measure comes back through a page both processes share.
  void *page = ::mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED)
    return {-1000, 0};
  auto *grown = static_cast<uint64_t *>(page);
  *grown = UINT64_MAX;
  const int result = runInChild([&] {
    const uint64_t start = memoryStatus("VmSize");
    struct rlimit limit {};
    ::getrlimit(RLIMIT_AS, &limit);
    // The limit counts from the child's size at its start: a 200 MB start with 50 MB of room
    // allows 250 MB.
    limit.rlim_cur = static_cast<rlim_t>(start + room);
    ::setrlimit(RLIMIT_AS, &limit);
    const int answer = body();
    const uint64_t peak = memoryStatus("VmPeak");
    *grown = peak > start ? peak - start : 0;
    return answer;
  });
  // If the child ended before writing its measure, grown still holds UINT64_MAX.
  const BoundedRun run{result, *grown};
  ::munmap(page, sizeof(uint64_t));
  return run;
}

void limitFileSize(uint64_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit {};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// The previous SIGXFSZ handler and soft limit are kept so the destructor puts both back; the hard
// limit is left as it was.
FileSizeLimit::FileSizeLimit(uint64_t bytes) : m_pHandler(std::signal(SIGXFSZ, SIG_IGN)) {
  struct rlimit limit {};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  m_Before = limit.rlim_cur;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  struct rlimit limit {};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(m_Before);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, m_pHandler);
}

::testing::AssertionResult passesInAFreshRun(const std::string &test, const std::filesystem::path &folder) {
  const std::filesystem::path output = folder / "fresh run";
  // The run's output goes to a file in folder and is read back, then removed whatever the result.
  const std::string command = "ZN_FRESH_RUN=1 '" + std::filesystem::read_symlink("/proc/self/exe").string() +
                              "' --gtest_filter=" + test + " > '" + output.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::stringstream text;
  text << std::ifstream(output).rdbuf();
  std::filesystem::remove(output);
  // A filter that matches nothing passes too: the test must have run.
  if (status != 0 || text.str().find("[       OK ] " + test) == std::string::npos)
    return ::testing::AssertionFailure() << test << " in a fresh run:\n" << text.str();
  return ::testing::AssertionSuccess();
}

bool inAFreshRun() { return std::getenv("ZN_FRESH_RUN") != nullptr; }

} // namespace zntest
