#pragma once
// One server at a time works in a run folder: each takes the kernel's lock on this file of
// the folder before it reads or writes anything there (platform/folder_lock.h), and the
// client asks the same lock whether a server is there before it starts one.
inline constexpr const char* SERVER_LOCK_FILE = "drelsv.lock";
