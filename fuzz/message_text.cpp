// Texts from the server and the client scripts as the display shows them: arbitrary bytes
// through the message log (wrapping, repeats, the colour, font, keyword and bracket codes
// drawn into a memory bitmap), the word wrapping of the card texts and the script box with
// its colour escapes. The first byte picks the wrap width. Nothing may crash or trip a
// sanitizer, and a stored line never exceeds the width.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "display/display.h"
#include "fuzz/memory_display.h"

namespace {

Display* display_object = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  display_object = fuzz::memory_display();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Display& disp = *display_object;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  disp.msg_chars_per_line = data[0] % 120;
  // Each input starts on an empty log: lines kept from a wider width may be longer.
  for (MsgLine& line : disp.msg_lines) line = MsgLine();
  disp.msg("%s", text.c_str());
  const size_t width = static_cast<size_t>(std::max(disp.msg_chars_per_line, 8));
  for (const MsgLine& line : disp.msg_lines)
    if (line.text.size() > width || disp.msg_wrapping != 0) std::abort();
  disp.draw_msg_box(disp.back_bmp, (data[0] & 1) != 0);
  disp.draw_wrapped_text(disp.back_bmp, nullptr, 10, 10, data[0], 100, disp.col_white, text);
  disp.auxbox_set_line(data[0] % 16, text);
  disp.draw_auxbox(disp.scratch_bmp);
  return 0;
}
