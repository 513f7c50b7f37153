// Opening, naming and closing the two sides of a pseudo-terminal.

#include "tests/support/PtyFixture.h"

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

PtyFixture::PtyFixture()
{
  FMaster = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (FMaster < 0 || grantpt(FMaster) != 0 || unlockpt(FMaster) != 0)
    throw std::runtime_error("cannot create a pseudo-terminal");
  const char* path = ptsname(FMaster);
  if (path == nullptr)
    throw std::runtime_error("pseudo-terminal has no slave name");
  const std::string full = path;
  const std::string dev = "/dev/";
  // ptsname gives a path such as "/dev/pts/3"; the prefix is cut to leave "pts/3", the name the
  // code under test is given, and a name without that prefix is kept whole.
  FSlaveName = full.compare(0, dev.size(), dev) == 0 ? full.substr(dev.size()) : full;
  // The same O_NOCTTY as on the master keeps the slave from becoming this process's controlling
  // terminal.
  FSlave = open(full.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (FSlave < 0)
    throw std::runtime_error("cannot open the pseudo-terminal's slave");
}

PtyFixture::~PtyFixture()
{
  CloseMaster();
  if (FSlave >= 0)
    close(FSlave);
}

void PtyFixture::CloseMaster()
{
  if (FMaster >= 0)
    close(FMaster);
  // Setting -1 makes any later call, and the destructor after an explicit call, close nothing.
  FMaster = -1;
}
