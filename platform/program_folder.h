#pragma once
// The programs run in the folder of their own executable.
#include <string>

namespace platform {

// The running executable's full path (from /proc/self/exe); empty when it cannot be read.
std::string program_path();

// The folder holding the running executable (from /proc/self/exe), without a trailing slash.
std::string program_folder();

// Changes into program_folder(). False when that fails.
bool enter_program_folder();

}  // namespace platform
