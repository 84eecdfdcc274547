#include "platform/ready_set.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace platform {

ReadySet::ReadySet() : fd_(::epoll_create1(EPOLL_CLOEXEC)) {}

ReadySet::~ReadySet() {
  if (fd_ >= 0) ::close(fd_);
}

bool ReadySet::add(int fd, int tag) {
  if (fd_ < 0 || fd < 0 || tag < 0) return false;
  epoll_event ev{};
  // Level-triggered: what is left unread stays reported.
  ev.events = EPOLLIN | EPOLLRDHUP;
  ev.data.u64 = static_cast<uint64_t>(tag);
  if (::epoll_ctl(fd_, EPOLL_CTL_ADD, fd, &ev) == 0) {
    ++watched_;
    return true;
  }
  // A descriptor number handed out again while still registered: take the new tag.
  return errno == EEXIST && ::epoll_ctl(fd_, EPOLL_CTL_MOD, fd, &ev) == 0;
}

void ReadySet::remove(int fd) {
  if (fd_ < 0 || fd < 0) return;
  if (::epoll_ctl(fd_, EPOLL_CTL_DEL, fd, nullptr) == 0 && watched_ > 0) --watched_;
}

const std::vector<int>& ReadySet::poll() {
  ready_.clear();
  if (fd_ < 0 || watched_ == 0) return ready_;
  // Kept between calls: a poll allocates nothing once the set has reached its size.
  thread_local std::vector<epoll_event> events;
  if (events.size() < static_cast<size_t>(watched_)) events.resize(static_cast<size_t>(watched_));
  int n;
  do {
    n = ::epoll_wait(fd_, events.data(), watched_, 0);
  } while (n < 0 && errno == EINTR);
  for (int i = 0; i < n; ++i) ready_.push_back(static_cast<int>(events[static_cast<size_t>(i)].data.u64));
  return ready_;
}

}  // namespace platform
