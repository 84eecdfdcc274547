#pragma once
// Reading text files that may come from Windows: one CR before each LF is dropped.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Reads one line without its line end. Returns false at end of file when nothing was read.
bool read_text_line(FILE* f, std::string& line);

// All lines of a text file; nullopt when it cannot be opened or read (a folder), with the
// system's error number in `error` when given (ENOENT: there is no such file).
std::optional<std::vector<std::string>> read_text_lines(const std::string& path, int* error = nullptr);

// The whole file as bytes (no line-end conversion), or its first max_bytes; nullopt when it
// cannot be opened or read, with the system's error number in `error` when given (ENOENT:
// there is no such file).
std::optional<std::string> read_binary_file(const std::string& path, size_t max_bytes = SIZE_MAX,
                                            int* error = nullptr);

}  // namespace platform
