#pragma once

// While an UnknownUser lives, this process's account has no entry in the
// user database: the test program stands in for the C library's
// getpwuid_r (its own definition comes first), as on a system where the
// running uid has no passwd entry (a container, a removed account).
class UnknownUser {
public:
  UnknownUser();
  ~UnknownUser();
  UnknownUser(const UnknownUser &) = delete;
  UnknownUser &operator=(const UnknownUser &) = delete;
};
