#pragma once
// A file the real server sends a test client (its data files, a level's file), pulled as
// the client pulls it, and the checksum the client compares it with.
#include <cstdint>
#include <string>

#include "common/net/transfer.h"
#include "tests/server/test_client.h"

// CRC-32 as the data-file and level checksums use it (polynomial 0x04C11DB7, most
// significant bit first, all ones in and out), written out bit by bit as the reference.
inline uint32_t reference_crc(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= static_cast<uint32_t>(byte) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return ~crc;
}

// Pulls the announced file with "*" (or at once with "**"): the file's bytes.
inline std::string pull_file(TestClient& client, bool all_at_once) {
  std::string data, chunk;
  client.send(all_at_once ? "**" : "*");
  for (;;) {
    if (!client.receive(chunk)) return "<nothing came>";
    if (chunk == END_OF_FILE_MARK) return data;
    // A chunk is a zlib stream; a line the server says meanwhile is passed over.
    if (chunk.empty() || chunk[0] != 0x78) continue;
    data += inflate(chunk);
    if (!all_at_once) client.send("*");
  }
}
