#include "common/net/transfer.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "common/config.h"
#include "common/encoding.h"
#include "common/log.h"
#include "common/net/frame.h"
#include "common/net/socket.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/state_store.h"

const char* const shared_data_files[NUM_SHARED_DATA_FILES + 1] = {
    "dat/tiles.txt",    "dat/mtiles.txt",    "dat/misc.txt",       "dat/weapons.txt", "dat/wearable.txt",
    "dat/named.txt",    "dat/other.txt",     "dat/spells.txt",     "dat/common.cfg",  "dat/skills.txt",
    "dat/classes.txt",  "dat/food.txt",      "dat/races.txt",      "dat/materials.txt", "dat/mounts.txt",
    "dat/buffs.txt",    "dat/mobnames.txt",  "dat/crops.txt",      "dat/serverlist.txt", "dat/underneath.txt",
    "dat/cards.txt",    ""};

bool is_printed_level_number(std::string_view text) {
  if (text.size() < 3 || text.size() > 10) return false;
  long long level = 0;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    level = level * 10 + (c - '0');
  }
  if (level > INT32_MAX) return false;
  char expected[16];
  std::snprintf(expected, sizeof expected, "%03d", static_cast<int>(level));
  return text == expected;
}

bool is_transfer_name_allowed(const std::string& name) {
  for (int i = 0; i < NUM_SHARED_DATA_FILES; ++i)
    if (name == shared_data_files[i]) return true;
  constexpr std::string_view prefix = "cmaps/lvl", suffix = ".map";
  const std::string_view n = name;
  return n.size() > prefix.size() + suffix.size() && n.starts_with(prefix) && n.ends_with(suffix) &&
         is_printed_level_number(n.substr(prefix.size(), n.size() - prefix.size() - suffix.size()));
}

int Socket::send_file(int id, const std::string& path, const std::string& name, int32_t client_crc) {
  TraceScope ts("send_file");
  // The newest content: a level the server changed may still wait to be written.
  std::optional<std::string> content = platform::read_state_file(path);
  if (!content) {
    ts.log("couldn't open %s for read", path.c_str());
    return -2;
  }
  int32_t crc = static_cast<int32_t>(crc32_bzip2(content->data(), content->size()));
  char tail[32];
  std::snprintf(tail, sizeof tail, "%x %d", static_cast<uint32_t>(crc), crc != client_crc ? 1 : 0);
  // The header must follow whatever this slot already has in an open group (the client
  // reads it right after the line that announced the file), and neither it nor the
  // chunks may ever travel inside a batch.
  flush_group_slot(slot_of(id));
  send_message(id, "FILE " + name + " " + tail, false, false);
  if (crc == client_crc) {
    ts.log("not sending");
    return 0;
  }
  ts.log("client's file is no good - starting xfer");
  const std::string& data = *content;
  for (size_t off = 0; off < data.size(); off += FILE_CHUNK_SIZE) {
    std::string chunk = data.substr(off, FILE_CHUNK_SIZE);
    enqueue(id, deflate(chunk));
    // An empty queue right after a chunk went in: the connection held too much unsent
    // output and was cut off; the rest would only pile up again.
    if (out_queue[slot_of(id)].empty()) {
      ts.log("connection cut off during xfer");
      return -1;
    }
    if (chunk.size() == static_cast<size_t>(FILE_CHUNK_SIZE)) platform::sleep_ms(10);
  }
  enqueue(id, END_OF_FILE_MARK);
  return 1;
}

std::string inflate(const std::string& data) {
  if (data.empty()) {
    writelog("source packet empty!");
    return "";
  }
  if (data.size() >= INFLATE_LIMIT) {
    writelog("source packet is way too big!");
    return "";
  }
  thread_local std::vector<Bytef> buffer(INFLATE_LIMIT);
  uLongf destlen = INFLATE_LIMIT;
  int rc = uncompress(buffer.data(), &destlen, reinterpret_cast<const Bytef*>(data.data()), data.size());
  if (rc != Z_OK) {
    writelog("decompression error %d ... destlen was %d", rc, static_cast<int>(destlen));
    return "";
  }
  return std::string(reinterpret_cast<const char*>(buffer.data()), destlen);
}

int unpack_batch(const std::string& payload, std::deque<std::string>& queue, const BatchBounds& bounds) {
  if (payload.empty() || payload[0] != '*') return 0;
  const std::string joined = inflate(payload.substr(1));
  if (joined.empty()) return 0;
  size_t added = 0, empty_left = 0, dropped = 0;
  size_t start = 0;
  for (;;) {
    const size_t sep = joined.find(PKT_BATCH_SEPARATOR, start);
    const size_t end = sep == std::string::npos ? joined.size() : sep;
    if (end == start && !bounds.keep_empty)
      ++empty_left;
    else if (added >= bounds.max_lines)
      ++dropped;
    else {
      queue.push_back(joined.substr(start, end - start));
      ++added;
    }
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  if (dropped > 0 || empty_left > 0)
    writelog("batch of %zu lines: %zu beyond the first %zu and %zu empty ones left out", added + dropped + empty_left,
             dropped, added, empty_left);
  return static_cast<int>(added);
}

size_t received_file_limit() {
  const int configured = client_config.get_int("max_received_file_size");
  return configured > 0 ? static_cast<size_t>(configured) : DEFAULT_RECEIVED_FILE_LIMIT;
}

namespace {

// How often one chunk may come damaged (each time asked for again) before the transfer is
// given up: a sound connection never damages a frame, so these are a server's faults.
constexpr int MAX_CHUNK_RETRIES = 20;

int receive_file(Socket& sock, bool (*allowed_name)(const std::string& name, std::string_view expected),
                 std::string_view expected, void (*between_chunks)(), const ReceivedContent& content) {
  if (sock.is_server) {
    writelog("ERROR: Server shouldn't be receiving files!\n");
    std::exit(1);
  }
  TraceScope ts("recv_file");
  std::string header;
  if (sock.sckRecv(0, header, true) < 0) return -1;
  char name_buf[1001] = "";
  unsigned crc = 0;
  int flag = 0;
  if (std::sscanf(header.c_str(), "FILE %1000s %x %d", name_buf, &crc, &flag) != 3) {
    ts.log("file xfer invalid header");
    return 1;
  }
  if (flag == 0) return 0;
  std::string name = name_buf;
  bool allowed = allowed_name(name, expected);
  if (!allowed) writelog("refused file transfer to [%s]", loggable(name).c_str());

  // The file arrives whole in memory and replaces the old one only when its CRC matches.
  // Its size is capped, so a server cannot fill the client's memory with it.
  const size_t limit = std::min(content.max_bytes, received_file_limit());
  // The server cuts a file into chunks of FILE_CHUNK_SIZE bytes: a file the client takes
  // needs no more than this many, whatever they hold.
  const size_t max_chunks = limit / FILE_CHUNK_SIZE + 1;
  std::string data;
  std::string chunk;
  size_t pulled = 0, chunks = 0;
  int retries = 0;
  for (;;) {
    if (between_chunks) between_chunks();
    sock.sckActuallySend(0, "*", false);
    int r = sock.sckRecv(0, chunk, true);
    if (r < 0) return -1;
    if (chunk == END_OF_FILE_MARK) break;
    if (r == 0 && ++retries > MAX_CHUNK_RETRIES) {
      writelog("file transfer of [%s] abandoned: %d damaged chunks in a row", loggable(name).c_str(), retries);
      return -1;
    }
    if (r > 0) retries = 0;
    if (r > 0 && ++chunks > max_chunks) {
      writelog("file transfer of [%s] abandoned: more than %zu chunks", loggable(name).c_str(), max_chunks);
      return -1;
    }
    pulled += chunk.size();
    if (r > 0 && allowed) data += inflate(chunk);  // else damaged (the CRC tells) or pulled only to stay in step
    if (data.size() > limit || pulled > limit) {
      writelog("file transfer of [%s] abandoned: more than %zu bytes", loggable(name).c_str(), limit);
      return -1;
    }
  }
  int result;
  if (!allowed) {
    result = -2;
  } else if (crc32_bzip2(data.data(), data.size()) != crc) {
    ts.log("post xfer crc mismatch!");
    result = 1;
  } else if (content.fits && !content.fits(data)) {
    writelog("file transfer of [%s] refused: %zu bytes its kind of file cannot hold", loggable(name).c_str(), data.size());
    result = -2;
  } else {
    ts.log("post xfr crc - OK");
    size_t slash = name.rfind('/');
    if (slash != std::string::npos) platform::make_directories(name.substr(0, slash));
    result = platform::write_file_atomically(name, data) ? 0 : -2;
    if (result != 0) writelog("could not write received file %s", name.c_str());
  }
  sock.sckActuallySend(0, "**", false);
  return result;
}

bool any_shared_name(const std::string& name, std::string_view) { return is_transfer_name_allowed(name); }
bool the_expected_name(const std::string& name, std::string_view expected) {
  return !expected.empty() && name == expected;
}

// Any content within the configured limit.
constexpr ReceivedContent ANY_CONTENT{SIZE_MAX, nullptr};

}  // namespace

int recv_file(Socket& sock, void (*between_chunks)()) {
  return receive_file(sock, any_shared_name, {}, between_chunks, ANY_CONTENT);
}

int recv_file(Socket& sock, std::string_view expected_name, void (*between_chunks)()) {
  return receive_file(sock, the_expected_name, expected_name, between_chunks, ANY_CONTENT);
}

int recv_file(Socket& sock, std::string_view expected_name, void (*between_chunks)(), const ReceivedContent& content) {
  return receive_file(sock, the_expected_name, expected_name, between_chunks, content);
}
