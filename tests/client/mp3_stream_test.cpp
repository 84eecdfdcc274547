// The MP3 layer on a tone made for the tests: decoded to its end buffer by buffer, as the
// stream's polls ask for it.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/audio/mp3_stream.h"
#include "platform/textfile.h"

namespace {

std::vector<unsigned char> tone() {
  std::optional<std::string> bytes = platform::read_binary_file(DREL_AUDIO_DATA_DIR "/tone.mp3", 1 << 20);
  if (!bytes) return {};
  return std::vector<unsigned char>(bytes->begin(), bytes->end());
}

TEST(Mp3Stream, TheToneDecodesToItsEnd) {
  std::vector<unsigned char> bytes = tone();
  ASSERT_FALSE(bytes.empty());
  std::unique_ptr<platform::Mp3Stream> mp3 = platform::Mp3Stream::create(bytes);
  ASSERT_TRUE(mp3);
  EXPECT_EQ(22050, mp3->rate());
  std::vector<unsigned char> buffer(0x10000);
  int buffers = 0;
  size_t last = 0;
  while (!mp3->ended() && buffers < 1000) {
    last = mp3->decode_into(buffer.data(), buffer.size());
    ++buffers;
  }
  ASSERT_TRUE(mp3->ended());
  // Three seconds, give or take the encoder's padding of a frame or two.
  const double seconds = static_cast<double>(mp3->frames_decoded()) / mp3->rate();
  EXPECT_NEAR(3.0, seconds, 0.15);
  EXPECT_GT(buffers, 1) << "more than one poll's buffer";
  EXPECT_LT(last, buffer.size());
  EXPECT_EQ(128, buffer.back()) << "silence after the end (unsigned samples)";
  EXPECT_EQ(0u, mp3->decode_into(buffer.data(), buffer.size())) << "nothing more once ended";
}

TEST(Mp3Stream, BytesThatHoldNoMp3AreRefused) {
  EXPECT_FALSE(platform::Mp3Stream::create({}));
  EXPECT_FALSE(platform::Mp3Stream::create(std::vector<unsigned char>(4096, 0)));
}

}  // namespace
