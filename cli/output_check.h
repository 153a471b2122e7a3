#pragma once

#include <ostream>
#include <streambuf>

#include "file_error.h"

namespace k5w::cli {

// Watches what a command prints to a stream: while it lives, the stream's bytes pass through it
// to the stream's own buffer at once, and the first write that fails is kept with the system's
// words, which errno no longer holds by the time the command ends.
class OutputCheck : public std::streambuf {
 public:
  explicit OutputCheck(std::ostream& out);
  ~OutputCheck() override;
  OutputCheck(const OutputCheck&) = delete;
  OutputCheck& operator=(const OutputCheck&) = delete;

  // Flushes the stream; why a write failed, if one did.
  FileError Finish();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  void KeepCause();

  std::ostream& out_;
  std::streambuf* const target_;
  FileError error_;
};

}  // namespace k5w::cli
