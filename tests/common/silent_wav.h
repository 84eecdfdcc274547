#pragma once
// A short silent 8-bit mono WAV that the graphics library's sample loader accepts,
// written by the tests and benches that need a sound file (nothing is taken from
// elsewhere).
#include <cstdint>
#include <string>

inline std::string silent_wav(uint32_t samples = 64) {
  const uint32_t rate = 8000;
  std::string w = "RIFF";
  auto u32 = [&w](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&w](uint16_t v) {
    w.push_back(static_cast<char>(v & 0xff));
    w.push_back(static_cast<char>(v >> 8));
  };
  u32(36 + samples);
  w += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate);
  u16(1);
  u16(8);
  w += "data";
  u32(samples);
  w.append(samples, static_cast<char>(128));
  return w;
}
