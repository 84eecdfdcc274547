#pragma once
// The addresses of this computer as a peer's address reads: every player of a server on
// this computer has one, so a bound or a ban by such an address would hold them all.
#include <string>

// 127.0.0.0/8, ::1 (also written as an IPv4-mapped address).
bool is_loopback_address(const std::string& address);
