#pragma once
// A limit on the size of the files this process writes, for the life of the object: a write
// beyond it fails with EFBIG (SIGXFSZ is ignored meanwhile), as on a full disk. Shows that a
// failed save leaves the old file as it was.

#include <csignal>

#include <sys/resource.h>

class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t Bytes)
  {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Limit = FOld;
    Limit.rlim_cur = Bytes;
    FActive = setrlimit(RLIMIT_FSIZE, &Limit) == 0;
  }
  ~FileSizeLimit()
  {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool Active() const { return FActive; }

private:
  rlimit FOld{};
  void (*FOldHandler)(int) = SIG_DFL;
  bool FActive = false;
};
