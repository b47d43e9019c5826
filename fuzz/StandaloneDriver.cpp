// Stands in for libFuzzer where the compiler has none: runs every input file
// given (files or folders), then mutates them at random until the time given
// with -max_total_time=SECONDS is up. A crash stops the program and leaves its
// input in "<artifact prefix>crash-input" (-artifact_prefix=PATH).

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

// Present only when the program is built with a sanitizer.
#pragma weak __sanitizer_set_death_callback

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size);

namespace {

// The file a crash leaves its input in; -artifact_prefix puts its text in front as is, so a folder
// prefix must end with its separator.
std::string crashPath = "./crash-input";
// Set only while one input runs, so a crash outside a run writes nothing.
const std::string *current = nullptr;

// Called when a sanitizer reports an error or a signal ends the run.
void saveInput() {
  if (!current)
    return;
  // open, write and close are calls a signal handler may make, unlike the streams used elsewhere
  // here.
  const int file = open(crashPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file >= 0) {
    [[maybe_unused]] const ssize_t written = write(file, current->data(), current->size());
    close(file);
  }
  // Cleared after the write, so a later call in the same crash does not write the file again.
  current = nullptr;
}

void onSignal(int signal) {
  saveInput();
  // The default action is restored and the signal raised again, so the process still ends by that
  // signal.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void run(const std::string &input) {
  current = &input;
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
  current = nullptr;
}

std::string readFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string mutate(std::string input, const std::vector<std::string> &pool, std::mt19937 &random) {
  static const char *const tokens[] = {"{", "}", "\"", ",", "#", " ", "\r\n", "*", "-", "0", "9", "Data",
                                       "Array", "Item", "Name", "Type", "Stream", "\"U32\"", "\"F32ARRAY\""};
  // One to eight edits per mutant; a position runs from 0 to the size, so inserts can also go at
  // the end.
  const int steps = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < steps; ++i) {
    const std::size_t at = input.empty() ? 0 : random() % (input.size() + 1);
    // 0 overwrites a byte, 1 erases up to 8 bytes, 2 inserts a token, 3 splices up to 64 bytes of
    // a pool input, 4 inserts 1 to 4 copies of one byte.
    switch (random() % 5) {
    case 0:
      if (!input.empty())
        input[std::min(at, input.size() - 1)] = static_cast<char>(random());
      break;
    case 1:
      if (!input.empty())
        input.erase(std::min(at, input.size() - 1), 1 + random() % 8);
      break;
    case 2:
      input.insert(at, tokens[random() % std::size(tokens)]);
      break;
    case 3:
      if (!pool.empty()) {
        const std::string &other = pool[random() % pool.size()];
        if (!other.empty()) {
          const std::size_t from = random() % other.size();
          input.insert(at, other.substr(from, 1 + random() % 64));
        }
      }
      break;
    default:
      input.insert(at, std::string(1 + random() % 4, static_cast<char>(random())));
      break;
    }
  }
  return input;
}

} // namespace

int main(int argc, char **argv) {
  double seconds = 0;
  std::vector<std::string> pool;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("-max_total_time=", 0) == 0) {
      // "-max_total_time=" is 16 characters; without it seconds stays 0 and only the given inputs
      // run.
      seconds = std::stod(arg.substr(16));
    } else if (arg.rfind("-artifact_prefix=", 0) == 0) {
      crashPath = arg.substr(17) + "crash-input";
    } else if (arg.rfind("-", 0) == 0) {
      continue; // libFuzzer options that mean nothing here
    } else if (std::filesystem::is_directory(arg)) {
      // Only the folder's own regular files, not those of subfolders.
      for (const auto &entry : std::filesystem::directory_iterator(arg))
        if (entry.is_regular_file())
          pool.push_back(readFile(entry.path()));
    } else {
      pool.push_back(readFile(arg));
    }
  }
  // A weak symbol that no sanitizer defines has a null address, so the call is skipped.
  if (&__sanitizer_set_death_callback != nullptr)
    __sanitizer_set_death_callback(saveInput);
  for (int signal : {SIGSEGV, SIGILL, SIGABRT, SIGFPE, SIGBUS})
    std::signal(signal, onSignal);
  for (const std::string &input : pool)
    run(input);
  // A fixed seed makes the mutants repeat from run to run, though their count depends on the time.
  std::mt19937 random(12345);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::size_t runs = pool.size();
  while (std::chrono::steady_clock::now() < end) {
    // With no inputs given, every mutant grows from the empty string.
    const std::string seed = pool.empty() ? std::string() : pool[random() % pool.size()];
    run(mutate(seed, pool, random));
    ++runs;
  }
  std::printf("Done %zu runs, no crash\n", runs);
  return 0;
}
