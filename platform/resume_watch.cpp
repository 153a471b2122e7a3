#include "resume_watch.h"

#include <systemd/sd-bus.h>

#include "file_error.h"

namespace k5w {

namespace {
constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";
constexpr const char* kPrepareForSleep = "PrepareForSleep";

// A connection to the bus at address, as a client that greets it as the system bus's own
// clients do.
int OpenAt(const std::string& address, sd_bus** bus) {
  if (int result = sd_bus_new(bus); result < 0) return result;
  int result = sd_bus_set_address(*bus, address.c_str());
  if (result >= 0) result = sd_bus_set_bus_client(*bus, 1);
  if (result >= 0) result = sd_bus_start(*bus);
  if (result < 0) *bus = sd_bus_flush_close_unref(*bus);
  return result;
}

int OnPrepareForSleep(sd_bus_message* message, void* resumes, sd_bus_error*) {
  int sleeping = 0;
  // A signal of another shape is none of logind's and is passed over.
  if (sd_bus_message_read(message, "b", &sleeping) < 0) return 0;
  if (sleeping == 0) ++*static_cast<size_t*>(resumes);
  return 0;
}
}  // namespace

ResumeWatch::ResumeWatch(const std::optional<std::string>& address) {
  const int opened = address ? OpenAt(*address, &bus_) : sd_bus_open_system(&bus_);
  if (opened < 0) {
    Fail("cannot connect to the system bus", opened);
    return;
  }
  // The match waits for the bus's answer, so that no signal sent after the construction is lost.
  const int matched = sd_bus_match_signal(bus_, &match_, kLogin, kLoginPath, kLoginManager,
                                          kPrepareForSleep, OnPrepareForSleep, &resumes_);
  if (matched < 0) Fail("the system bus refused to pass on logind's sleep signal", matched);
}

ResumeWatch::~ResumeWatch() {
  sd_bus_slot_unref(match_);
  sd_bus_flush_close_unref(bus_);
}

int ResumeWatch::fd() const {
  return bus_ != nullptr ? sd_bus_get_fd(bus_) : -1;
}

size_t ResumeWatch::TakeResumes() {
  if (bus_ == nullptr) return 0;
  int result = 0;
  // Each call handles one message at most; 0 means nothing is left to do until fd() is readable.
  while ((result = sd_bus_process(bus_, nullptr)) > 0) {
  }
  if (result < 0) Fail("the system bus was lost", result);
  const size_t resumes = resumes_;
  resumes_ = 0;
  return resumes;
}

void ResumeWatch::Fail(const std::string& what, int result) {
  error_ = what + ": " + FileErrorOf(-result).cause;
  match_ = sd_bus_slot_unref(match_);
  bus_ = sd_bus_flush_close_unref(bus_);
}

}  // namespace k5w
