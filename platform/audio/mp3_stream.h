#pragma once
// An MP3 held in memory, decoded with libmpg123 into the graphics library's audio stream a
// buffer at a time, as the program polls it. Five operations: create, play, poll, adjust
// and destroy (the destructor). The graphics library must be started, and its sound
// installed before play.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct AUDIOSTREAM;
struct mpg123_handle_struct;

namespace platform {

// Speeds are given in thousandths of the normal rate, as the graphics library's samples
// take them: this is the normal rate.
constexpr int NORMAL_SPEED = 1000;

class Mp3Stream {
 public:
  // Null when the bytes hold nothing the decoder can read as MP3.
  static std::unique_ptr<Mp3Stream> create(std::vector<unsigned char> bytes);
  ~Mp3Stream();
  Mp3Stream(const Mp3Stream&) = delete;
  Mp3Stream& operator=(const Mp3Stream&) = delete;

  // Starts the audio stream with buffers of `buffer_bytes` of decoded sound; volume and pan
  // 0..255, speed in thousandths of the normal rate. False when the stream cannot start.
  bool play(int buffer_bytes, int volume, int pan, int speed, bool loop);
  // Fills the stream's free buffer, when it has one. False once a stream that does not
  // loop has played its last sound (and for a stream not started).
  bool poll();
  void adjust(int volume, int pan, int speed, bool loop);

  // What poll puts in a buffer: `bytes` of unsigned 16-bit samples (the stream's format),
  // decoded from where the last call stopped, silence after the end. The bytes of decoded
  // sound among them.
  size_t decode_into(unsigned char* out, size_t bytes);

  int rate() const { return rate_; }
  int channels() const { return channels_; }
  bool ended() const { return ended_; }
  // Sample frames decoded so far, every pass of a loop counted.
  uint64_t frames_decoded() const { return frames_decoded_; }

 private:
  Mp3Stream() = default;
  bool restart_feed();  // the decoder back at the first byte

  std::vector<unsigned char> bytes_;
  mpg123_handle_struct* decoder_ = nullptr;
  AUDIOSTREAM* stream_ = nullptr;
  int buffer_bytes_ = 0;
  int rate_ = 0;
  int channels_ = 0;
  bool loop_ = false;
  bool ended_ = false;
  uint64_t frames_decoded_ = 0;
};

}  // namespace platform
