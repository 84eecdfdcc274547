#pragma once
// A stable number for this machine, sent with every login so that a server can tell
// machines apart (and ban one): a 32-bit hash of /etc/machine-id, or of the host name
// where that file is missing, in upper-case hexadecimal.
#include <string>
#include <string_view>

namespace platform {

// The hash of one identifying text (FNV-1a, 32 bits) in upper-case hexadecimal.
std::string machine_id_from(std::string_view identity);

// machine_id_from the first line of /etc/machine-id, else of the host name; "unknown"
// when neither can be read.
std::string machine_id();

}  // namespace platform
