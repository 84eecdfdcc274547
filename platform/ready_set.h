#pragma once
// Which of a set of descriptors have something for a reader (bytes, a waiting connection,
// the peer's close, an error), asked of the kernel in one call for all of them, so that a
// loop over many quiet connections costs one system call instead of one per connection.
#include <vector>

namespace platform {

class ReadySet {
 public:
  ReadySet();
  ~ReadySet();
  ReadySet(const ReadySet&) = delete;
  ReadySet& operator=(const ReadySet&) = delete;

  // False when the kernel gave no set: every caller then treats each descriptor as ready.
  bool usable() const { return fd_ >= 0; }
  // Watches fd for reading; `tag` (0 or more) is what poll reports for it. False on failure.
  bool add(int fd, int tag);
  // Stops watching fd (before it is closed or handed on).
  void remove(int fd);
  // The tags of the descriptors ready now, without waiting. A descriptor stays ready as long
  // as something is left unread, so what a reader leaves is reported again at the next poll.
  const std::vector<int>& poll();

 private:
  int fd_ = -1;
  int watched_ = 0;
  std::vector<int> ready_;
};

}  // namespace platform
