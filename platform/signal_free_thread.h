#pragma once
// A thread of the program's own (a writer, the database's thread) that takes no signal:
// the stop signals are the loop's, none may cut a write or a statement short, and none may
// be taken by a thread while the loop waits to hear of it. The thread is made with every
// signal blocked, so that none reaches it before its first instruction either; the caller's
// own mask is left as it was.
#include <functional>
#include <thread>

namespace platform {

std::thread start_signal_free_thread(std::function<void()> body);

}  // namespace platform
