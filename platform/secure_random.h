#pragma once
// Secrets the programs make for themselves (a generated password): bytes from the
// kernel's random source, never from the game's reproducible generator.
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// `bytes` random bytes written as lower-case hexadecimal (twice as many characters);
// nothing when the kernel's source cannot be read.
std::optional<std::string> random_hex(size_t bytes);

}  // namespace platform
