#pragma once
// A pseudo-terminal pair for serial tests: the master side plays the far end, the slave is what
// the program opens as "pts/N".

#include <string>

// A pseudo-terminal pair for serial tests. The master side stands for the far end of the
// cable; the slave is opened by the code under test through the name SlaveName() ("pts/N",
// the form that takes "/dev/" in front).
//
// The fixture keeps a slave descriptor of its own (no lock taken), so the terminal stays
// alive and keeps its settings while the code under test opens and closes it, and the tests
// can read or preset the settings through SlaveFd().
class PtyFixture {
public:
  PtyFixture();
  ~PtyFixture();
  PtyFixture(const PtyFixture&) = delete;
  PtyFixture& operator=(const PtyFixture&) = delete;

  int MasterFd() const { return FMaster; }
  int SlaveFd() const { return FSlave; }
  const std::string& SlaveName() const { return FSlaveName; }

  // Closes the master side: the slave sees a hang-up, as when a board is unplugged.
  void CloseMaster();

private:
  int FMaster = -1;
  int FSlave = -1;
  std::string FSlaveName;
};
