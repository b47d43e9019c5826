#pragma once

// Runs a built program as its own process on the X display of the tests:
// captures its standard output and error, finds its windows, clicks its
// splash away (XTest), asks its main window to close (WM_DELETE_WINDOW) and
// reads its exit code. Used by the program's tests and its start-up
// benchmark.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zntest {

struct ProgramResult {
  bool exited = false; // false: killed after the time-out
  int exitCode = -1;
  std::string out;
  std::string err;
};

class ProgramRun {
public:
  using Environment = std::vector<std::pair<std::string, std::string>>;
  using Seconds = std::chrono::duration<double>;

  // Starts the program with the arguments; each pair sets (or, with an empty
  // value, removes) an environment variable of the child only.
  ProgramRun(const std::filesystem::path &program, const std::vector<std::string> &arguments,
             const Environment &environment = {});
  // Kills the program if it still runs.
  ~ProgramRun();
  ProgramRun(const ProgramRun &) = delete;
  ProgramRun &operator=(const ProgramRun &) = delete;

  bool started() const;
  // Time from the start to the map of the program's first top-level window
  // that is not override-redirect; a negative time when none came.
  Seconds waitFirstMap(Seconds timeout);
  // Waits for the program's splash window to be mapped, raises it and clicks
  // its centre; false when it did not show.
  bool clickSplash(Seconds timeout);
  // Waits for the mapped main window (a normal window whose title begins
  // with "Zinkraft") and sends it WM_DELETE_WINDOW.
  bool closeMain(Seconds timeout);
  // The same for the program's mapped window titled exactly title.
  bool closeWindow(const std::string &title, Seconds timeout);
  // Waits for the main window's title to be exactly title.
  bool waitMainTitle(const std::string &title, Seconds timeout);
  // Waits until the program has printed text on its standard output; false
  // when it ended or the time ran out first.
  bool waitOutput(const std::string &text, Seconds timeout);
  // The main window's geometry on the screen (x, y, width, height), waiting
  // a minute at most for its map.
  bool mainGeometry(int (&geometry)[4]);
  // Waits for the exit (killing the program after the time-out) and returns
  // its code and everything it printed.
  ProgramResult wait(Seconds timeout);

private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

} // namespace zntest
