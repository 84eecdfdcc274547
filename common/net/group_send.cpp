// Group send: while a group is open every message to a connection is collected, and the
// outermost close sends each connection one compressed batch ("*" + deflate of the
// messages joined by 0x05), so a burst costs each player one frame.
#include "common/encoding.h"
#include "common/log.h"
#include "common/net/frame.h"
#include "common/net/socket.h"

namespace {
// A batch must fit one frame after scrambling (escaping adds under 1% to compressed
// data; the sender retries another packet key in the rare case it does not fit) and
// must inflate into the client's 1,000,000-byte buffer.
constexpr size_t MAX_BATCH_COMPRESSED = 60000;
constexpr size_t MAX_BATCH_RAW = 1000000;
// Batches at least this long are remembered with their compressed form. Level-9
// compression costs about 150 ns a byte; comparing costs under one.
constexpr size_t REMEMBERED_BATCH_RAW = 16384;
}  // namespace

uint64_t batches_compressed = 0;

void Socket::set_group_send() {
  TraceScope ts("set_group_send", false);
  ++group_depth;
  ts.log("after inc, group send depth=%d", group_depth);
}

void Socket::group_send_flush() {
  if (group_depth < 1) return;
  TraceScope ts("group_send_flush", false);
  --group_depth;
  ts.log("after dec, group send depth=%d", group_depth);
  if (group_depth > 0) return;
  for (size_t slot = 0; slot < group_buffer.size(); ++slot) flush_group_slot(static_cast<int>(slot));
}

void Socket::flush_group_slot(int id) {
  if (is_bad_slot(id) || group_buffer[id].empty()) return;
  std::string pieces = std::move(group_buffer[id]);
  group_buffer[id].clear();
  send_batch(id, pieces);
}

// Sends the pieces as one batch, or, when that batch would be too large, as two
// batches split at the separator nearest the middle (and so on), in order.
void Socket::send_batch(int id, std::string_view pieces) {
  std::string batch;
  if (pieces.size() <= MAX_BATCH_RAW) batch = compressed_batch(pieces);
  if (pieces.size() > MAX_BATCH_RAW || batch.size() > MAX_BATCH_COMPRESSED) {
    size_t middle = pieces.size() / 2;
    size_t left = pieces.rfind(PKT_BATCH_SEPARATOR, middle);
    size_t right = pieces.find(PKT_BATCH_SEPARATOR, middle);
    size_t cut = left == std::string_view::npos ? right
                 : right == std::string_view::npos ? left
                 : (middle - left <= right - middle ? left : right);
    if (cut != std::string_view::npos) {
      send_batch(id, pieces.substr(0, cut));
      send_batch(id, pieces.substr(cut + 1));
      return;
    }
    if (pieces.size() > MAX_BATCH_RAW) {
      writelog("message too long for a batch on skt %d (len=%d), not sent", id, static_cast<int>(pieces.size()));
      return;
    }
  }
  send_message(id, batch, false, false);
}

std::string Socket::compressed_batch(std::string_view pieces) {
  if (pieces.size() >= REMEMBERED_BATCH_RAW && pieces == last_large_pieces_) return last_large_batch_;
  ++batches_compressed;
  std::string batch = "*";
  batch += deflate(pieces);
  if (pieces.size() >= REMEMBERED_BATCH_RAW) {
    last_large_pieces_.assign(pieces);
    last_large_batch_ = batch;
  }
  return batch;
}
