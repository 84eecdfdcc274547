/*
 * Turns a whole MP3 held in memory into unsigned 16-bit sound, one buffer at a time: poll takes a
 * free buffer from the audio stream, has decode_into fill it and hands it back. The decoder gets
 * all the bytes in one feed, so its wish for more input means the end of the sound, and looping is
 * the same feed again. The rate and channel count found by create fix the frame size that play and
 * decode_into reckon with.
 */
#include "platform/audio/mp3_stream.h"

#include <allegro.h>
#include <mpg123.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr int BYTES_PER_SAMPLE = 2;

int frequency_at(int rate, int speed) {
  // Widened before multiplying: 44100 at the top speed of 100000 gives 4410000000, too much for a
  // 32-bit int. At speed 1500 the result is 66150.
  const long long f = static_cast<long long>(rate) * std::clamp(speed, 1, 100 * NORMAL_SPEED) / NORMAL_SPEED;
  return static_cast<int>(std::clamp<long long>(f, 1, 1'000'000));
}

// The stream takes unsigned samples; the decoder gives signed ones.
void to_unsigned(unsigned char* data, size_t bytes) {
  for (size_t i = 1; i < bytes; i += 2) data[i] ^= 0x80;  // little-endian: the high byte's sign bit
}

// Silence is the midpoint 0x8000, low byte first; zero bytes would be the lowest sample value, not
// quiet.
void fill_silence(unsigned char* data, size_t bytes) {
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    data[i] = 0x00;
    data[i + 1] = 0x80;
  }
}

}  // namespace

std::unique_ptr<Mp3Stream> Mp3Stream::create(std::vector<unsigned char> bytes) {
  if (bytes.empty()) return nullptr;
  std::unique_ptr<Mp3Stream> mp3(new Mp3Stream());
  mp3->bytes_ = std::move(bytes);
  int error = MPG123_OK;
  mp3->decoder_ = mpg123_new(nullptr, &error);
  if (!mp3->decoder_) return nullptr;
  mpg123_param(mp3->decoder_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // One output format whatever the file: 16-bit signed at the file's own rate.
  mpg123_format_none(mp3->decoder_);
  const long* rates = nullptr;
  size_t rate_count = 0;
  mpg123_rates(&rates, &rate_count);
  for (size_t i = 0; i < rate_count; ++i)
    mpg123_format(mp3->decoder_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (!mp3->restart_feed()) return nullptr;
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(mp3->decoder_, &rate, &channels, &encoding) != MPG123_OK) return nullptr;
  if (rate <= 0 || (channels != 1 && channels != 2)) return nullptr;
  mp3->rate_ = static_cast<int>(rate);
  mp3->channels_ = channels;
  return mp3;
}

Mp3Stream::~Mp3Stream() {
  if (stream_) stop_audio_stream(stream_);
  if (decoder_) mpg123_delete(decoder_);
}

bool Mp3Stream::restart_feed() {
  if (mpg123_open_feed(decoder_) != MPG123_OK) return false;
  return mpg123_feed(decoder_, bytes_.data(), bytes_.size()) == MPG123_OK;
}

bool Mp3Stream::play(int buffer_bytes, int volume, int pan, int speed, bool loop) {
  if (stream_) stop_audio_stream(stream_);
  stream_ = nullptr;
  const int frame_bytes = channels_ * BYTES_PER_SAMPLE;
  if (buffer_bytes < frame_bytes) return false;
  // Cut to whole frames, so that the length given to the stream and the bytes poll fills agree:
  // 4098 bytes of stereo become 4096, or 1024 frames.
  buffer_bytes_ = buffer_bytes - buffer_bytes % frame_bytes;
  loop_ = loop;
  stream_ = play_audio_stream(buffer_bytes_ / frame_bytes, 16, channels_ == 2, frequency_at(rate_, speed),
                              std::clamp(volume, 0, 255), std::clamp(pan, 0, 255));
  return stream_ != nullptr;
}

bool Mp3Stream::poll() {
  if (!stream_) return false;
  if (ended_) return false;
  auto* buffer = static_cast<unsigned char*>(get_audio_stream_buffer(stream_));
  // No buffer is free yet, which is not the end: the caller polls again.
  if (!buffer) return true;
  decode_into(buffer, static_cast<size_t>(buffer_bytes_));
  free_audio_stream_buffer(stream_);
  return !ended_;
}

void Mp3Stream::adjust(int volume, int pan, int speed, bool loop) {
  loop_ = loop;
  if (!stream_) return;
  voice_set_volume(stream_->voice, std::clamp(volume, 0, 255));
  voice_set_pan(stream_->voice, std::clamp(pan, 0, 255));
  voice_set_frequency(stream_->voice, frequency_at(rate_, speed));
}

size_t Mp3Stream::decode_into(unsigned char* out, size_t bytes) {
  size_t filled = 0;
  bool restarted_empty = false;  // a pass of the loop that gave nothing ends the stream
  while (filled < bytes && !ended_) {
    size_t done = 0;
    const int rc = mpg123_read(decoder_, out + filled, bytes - filled, &done);
    // Counted before the result is looked at, since a call can deliver sound together with the
    // word that input ran out.
    filled += done;
    if (done > 0) restarted_empty = false;
    if (rc == MPG123_OK || rc == MPG123_NEW_FORMAT) continue;
    // Sound since the last restart clears the flag, so a short loop may start over several times
    // within one buffer.
    if ((rc == MPG123_NEED_MORE || rc == MPG123_DONE) && loop_ && !restarted_empty && restart_feed()) {
      restarted_empty = true;
      continue;
    }
    ended_ = true;  // the end of the bytes, or damage the decoder cannot pass
  }
  const size_t frame_bytes = static_cast<size_t>(channels_) * BYTES_PER_SAMPLE;
  frames_decoded_ += filled / frame_bytes;
  to_unsigned(out, filled);
  fill_silence(out + filled, bytes - filled);
  return filled;
}

}  // namespace platform
