#pragma once

#include <signal.h>

#include <filesystem>

namespace k5w {

// Removes the new files of this process's writes that are not yet renamed into place, for a
// handler of SIGINT or SIGTERM that then ends the process: it calls nothing such a handler may
// not.
void RemoveUnfinishedFiles();

// Names a new file for RemoveUnfinishedFiles while it lives. The name is kept in a buffer made
// before any signal comes, as a handler may not allocate; a name too long for it, or more writes
// at once than there are buffers, go unnamed (the file is then left where a signal ends the
// process).
class UnfinishedFile {
 public:
  explicit UnfinishedFile(const std::filesystem::path& path);
  ~UnfinishedFile();
  UnfinishedFile(const UnfinishedFile&) = delete;
  UnfinishedFile& operator=(const UnfinishedFile&) = delete;

 private:
  int slot_ = -1;
};

// Holds SIGINT and SIGTERM back from this thread while it lives, so that a file and its entry
// for RemoveUnfinishedFiles come and go together: a signal waits until both are there or gone.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

}  // namespace k5w
