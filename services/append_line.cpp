#include "services/append_line.h"

#include <cstdio>

bool append_line(const std::string& path, const std::string& line) {
  FILE* file = std::fopen(path.c_str(), "a+");
  if (!file) return false;
  std::string text;
  if (std::fseek(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n') text += '\n';
  text += line;
  text += '\n';
  // Reading and writing one stream needs a seek between them.
  std::fseek(file, 0, SEEK_END);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}
