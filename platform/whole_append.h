#pragma once
// Appending a record to a file whole or not at all. A full disk takes a write in part: the
// file would keep the start of the record, and the next record appended once there is room
// again would follow it on the same line. What a failed append wrote is taken back.
#include <string>
#include <string_view>

namespace platform {

// Appends `bytes` to the file (made when missing, as fopen makes it).
// 0, or the error number of the failure; then the file is as it was.
int append_whole(const std::string& path, std::string_view bytes);

}  // namespace platform
