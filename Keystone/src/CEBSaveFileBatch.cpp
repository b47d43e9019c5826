#include "CEBSaveFileBatch.h"

#include "platform/EBReplaceFile.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// Threads beside the calling one for steps that wait on the disk: one more
// for every so many files.
constexpr size_t kHelperThreads = 7;
constexpr size_t kFilesPerThread = 8;
// Replaced files held open at once (descriptors are limited).
constexpr size_t kRenameChunk = 256;

// step(i) for every i below count, from several threads when there are many.
// The file system lets steps that wait together share their journal commits;
// one after the other, each would wait for its own.
void EachAtOnce(size_t count, const std::function<void(size_t)> &step) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < count; i = next++)
      step(i);
  };
  std::vector<std::jthread> helpers;
  try {
    for (size_t n = std::min(kHelperThreads, count / kFilesPerThread); n > 0; --n)
      helpers.emplace_back(work);
  } catch (const std::system_error &) {
    // No more threads now: those running and this one share the rest.
  }
  work();
}

} // namespace

CEBSaveFileBatch::CEBSaveFileBatch() : CEBSaveFileBatch(CEBSaveFileStream::Operations{}) {}

CEBSaveFileBatch::CEBSaveFileBatch(CEBSaveFileStream::Operations operations)
    : m_Ops(CEBSaveFileStream::Completed(std::move(operations))) {}

CEBSaveFileBatch::~CEBSaveFileBatch() { Close(); }

void CEBSaveFileBatch::Adopt(std::string temporary, std::string target) {
  m_Pending.push_back({std::move(temporary), std::move(target)});
}

void CEBSaveFileBatch::Discard(size_t from) {
  for (size_t i = from; i < m_Pending.size(); ++i)
    ebreplacefile::Remove(m_Pending[i].temporary);
  m_Pending.resize(std::min(from, m_Pending.size()));
}

void CEBSaveFileBatch::Close() {
  Discard(0);
  m_Failed = false;
}

size_t CEBSaveFileBatch::SyncAll() {
  // The temporaries were closed as they were finished (a large batch would
  // run out of descriptors); a sync through a new descriptor makes the same
  // file last.
  const size_t count = m_Pending.size();
  std::atomic<size_t> failed{count};
  EachAtOnce(count, [&](size_t i) {
    if (failed.load() != count)
      return;
    const int descriptor = ::open(m_Pending[i].temporary.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = descriptor >= 0 && m_Ops.syncFile(descriptor);
    if (descriptor >= 0)
      ::close(descriptor);
    size_t none = count;
    if (!synced)
      failed.compare_exchange_strong(none, i);
  });
  return failed.load();
}

size_t CEBSaveFileBatch::RenameAll() {
  const size_t count = m_Pending.size();
  for (size_t begin = 0; begin < count; begin += kRenameChunk) {
    const size_t end = std::min(count, begin + kRenameChunk);
    // A rename that replaces the last name of a file frees that file inside
    // the rename, waiting on the file system's journal each time. Held
    // (without opening what they are) until the chunk is renamed, the
    // replaced files are freed afterwards, many at once; the renames keep
    // their order.
    std::vector<int> replaced;
    replaced.reserve(end - begin);
    for (size_t i = begin; i < end; ++i)
      replaced.push_back(::open(m_Pending[i].target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    size_t refused = count;
    for (size_t i = begin; i < end && refused == count; ++i)
      if (!m_Ops.replace(m_Pending[i].temporary, m_Pending[i].target))
        refused = i;
    EachAtOnce(replaced.size(), [&](size_t i) {
      if (replaced[i] >= 0)
        ::close(replaced[i]);
    });
    if (refused < count)
      return refused;
  }
  return count;
}

bool CEBSaveFileBatch::Commit() {
  m_FailedTarget.clear();
  if (m_Failed) {
    Close();
    return false;
  }
  // A folder standing where a file goes would refuse its rename midway, with
  // the files before it already new: the batch fails whole instead.
  for (const Pending &file : m_Pending) {
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(file.target, error))) {
      m_FailedTarget = file.target;
      Close();
      return false;
    }
  }
  if (const size_t failed = SyncAll(); failed < m_Pending.size()) {
    m_FailedTarget = m_Pending[failed].target;
    Close();
    return false;
  }
  const size_t refused = RenameAll();
  std::vector<std::string> renamed;
  renamed.reserve(refused);
  for (size_t i = 0; i < refused && i < m_Pending.size(); ++i)
    renamed.push_back(m_Pending[i].target);
  if (refused < m_Pending.size()) {
    m_FailedTarget = m_Pending[refused].target;
    Discard(refused);
  }
  // Each folder once, whatever was renamed into it, even after a refused
  // rename: what stands should last.
  bool ok = m_FailedTarget.empty();
  std::set<std::filesystem::path> folders;
  for (const std::string &target : renamed)
    if (folders.insert(std::filesystem::path(target).parent_path()).second && !m_Ops.syncFolder(target) && ok) {
      ok = false;
      m_FailedTarget = target;
    }
  // What saves of these files killed before their end left beside them goes.
  ebreplacefile::RemoveDeadTemporaries(renamed);
  m_Pending.clear();
  m_Failed = false;
  return ok;
}
