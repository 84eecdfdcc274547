// Arbitrary bytes as a music file: opened and decoded to its end, looping and not, as the
// stream's polls would. Nothing may crash or trip a sanitizer, and decoding ends.
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/audio/mp3_stream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<platform::Mp3Stream> mp3 = platform::Mp3Stream::create(std::vector<unsigned char>(data, data + size));
  if (!mp3) return 0;
  std::vector<unsigned char> buffer(4096);
  // A file of any length decodes within a bounded number of buffers: 20 MB of MP3 at the
  // lowest rate stays far below this.
  for (int i = 0; i < 100000 && !mp3->ended(); ++i) mp3->decode_into(buffer.data(), buffer.size());
  if (!mp3->ended()) std::abort();
  return 0;
}
