#pragma once

// Leaves the class repository as it was found: a test that registers classes
// into an empty repository empties it again when the guard goes, so that
// nothing it registered outlives the test (header-only: only tests that link
// Keystone include it).
#include <Keystone.h>

namespace zntest {

class RepositoryRestore {
public:
  RepositoryRestore() : m_WasEmpty(CEBRepository::GetEntries()->IsEmpty()) {}
  ~RepositoryRestore() {
    if (m_WasEmpty)
      CEBRepository::UnRegisterAll();
  }
  RepositoryRestore(const RepositoryRestore &) = delete;
  RepositoryRestore &operator=(const RepositoryRestore &) = delete;

private:
  bool m_WasEmpty;
};

} // namespace zntest
