#include "resume_notifier.h"

#include <QSocketNotifier>

namespace k5w {

ResumeNotifier::ResumeNotifier(const std::optional<std::string>& address, QObject* parent)
    : QObject(parent), watch_(address) {
  if (watch_.fd() < 0) return;
  notifier_ = new QSocketNotifier(watch_.fd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &ResumeNotifier::Read);
  // The watch may hold messages read while it connected; they are told once the caller could
  // connect to resumed().
  QMetaObject::invokeMethod(this, &ResumeNotifier::Read, Qt::QueuedConnection);
}

void ResumeNotifier::Read() {
  const size_t resumes = watch_.TakeResumes();
  if (watch_.fd() < 0 && notifier_ != nullptr) {
    // The connection is closed, and its descriptor may soon be another file's.
    delete notifier_;
    notifier_ = nullptr;
  }
  if (resumes > 0) emit resumed();
}

}  // namespace k5w
