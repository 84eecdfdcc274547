// Arbitrary bytes as compressed data from a peer (a file chunk or a batch), and as text
// that is compressed, sent and unpacked again. Nothing may crash or trip a sanitizer; what
// fits the limits comes back unchanged, split into its pieces.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "common/encoding.h"
#include "common/net/frame.h"
#include "common/net/transfer.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::deque<std::string> queue;
  (void)inflate(bytes);
  (void)unpack_batch("*" + bytes, queue);

  if (bytes.empty()) return 0;
  const std::string packed = deflate(bytes);
  if (inflate(packed) != bytes) std::abort();
  queue.clear();
  const int pieces = unpack_batch("*" + packed, queue);
  std::string joined;
  for (size_t i = 0; i < queue.size(); ++i) {
    if (i > 0) joined += PKT_BATCH_SEPARATOR;
    joined += queue[i];
  }
  if (pieces != static_cast<int>(queue.size()) || joined != bytes) std::abort();
  return 0;
}
