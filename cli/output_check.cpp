#include "output_check.h"

#include <cerrno>

namespace k5w::cli {

OutputCheck::OutputCheck(std::ostream& out) : out_(out), target_(out.rdbuf()) {
  out_.rdbuf(this);
}

OutputCheck::~OutputCheck() {
  out_.rdbuf(target_);
}

FileError OutputCheck::Finish() {
  out_.flush();
  return error_;
}

OutputCheck::int_type OutputCheck::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  errno = 0;
  const int_type put = target_->sputc(traits_type::to_char_type(c));
  if (traits_type::eq_int_type(put, traits_type::eof())) KeepCause();
  return put;
}

std::streamsize OutputCheck::xsputn(const char* text, std::streamsize count) {
  errno = 0;
  const std::streamsize put = target_->sputn(text, count);
  if (put < count) KeepCause();
  return put;
}

int OutputCheck::sync() {
  errno = 0;
  const int synced = target_->pubsync();
  if (synced != 0) KeepCause();
  return synced;
}

// Called at once after the failed write, while errno still tells why. A buffer that fails
// without a system error gets the system's word for a failed write.
void OutputCheck::KeepCause() {
  if (!error_.failed()) error_ = FileErrorOf(errno != 0 ? errno : EIO);
}

}  // namespace k5w::cli
