#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zntest {

int startChild(const std::function<int()> &body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0)
    ::_exit(body() & 0xff);
  return static_cast<int>(pid);
}

int waitChild(int pid) {
  if (pid < 0)
    return -1000;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return -1000;
  if (WIFSIGNALED(status))
    return -WTERMSIG(status);
  return WEXITSTATUS(status);
}

int runInChild(const std::function<int()> &body) { return waitChild(startChild(body)); }

void limitFileSize(uint64_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit {};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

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
