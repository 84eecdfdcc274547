#pragma once
// Folders: sorted listings (load order must not depend on the file system),
// creating missing folders, and checking names built from outside text.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Names in the folder, sorted, without "." and "..". Empty when the folder cannot be read.
std::vector<std::string> list_directory(const std::string& path);

// Creates the folder and its parents when missing. True when it exists afterwards.
bool make_directories(const std::string& path);

bool file_exists(const std::string& path);

// A plain file name: not empty, no separators, no "..", no leading '.', no control bytes.
bool is_plain_name(std::string_view name);

}  // namespace platform
