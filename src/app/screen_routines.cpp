// SPDX-License-Identifier: MIT
#include "app/screen_routines.h"

#include <cstddef>

namespace bpconsult {

namespace {

void draw_pieces(Screen& screen, const TextAttr& attr, ScreenPos pos, FrameSize size) {
  const int inner_height = size.height - 2;
  const int inner_width = size.width - 2;
  auto edge_row = [&] {
    screen.put_double_byte(kFrameCorner);
    for (int i = 0; i < inner_width; ++i) screen.put_double_byte(kFrameHorizontal);
    screen.put_double_byte(kFrameCorner);
  };
  // A side piece, then down a row and back under it.
  auto side_column = [&] {
    for (int i = 0; i < inner_height; ++i) {
      screen.put_double_byte(kFrameVertical);
      screen.move_down(1);
      screen.move_left(2);
    }
  };
  screen.set_attributes(attr);
  screen.move_to(pos.row, pos.column);
  edge_row();
  screen.move_down(1);
  screen.move_left(2);
  side_column();
  screen.move_to(pos.row + 1, pos.column);
  side_column();
  edge_row();
}

}  // namespace

void sound_bell(Screen& screen) {
  screen.put_byte(7);
}

void show_text_at(Screen& screen, const TextAttr& attr, ScreenPos pos, std::string_view text) {
  screen.set_attributes(attr);
  screen.move_to(pos.row, pos.column);
  screen.write_term(Term::word(text));
}

void type_text_at(Screen& screen, const TextAttr& attr, ScreenPos pos, std::string_view text) {
  // A word's text always has bytes.
  const std::vector<std::uint8_t> bytes = *Screen::text_to_bytes(Term::word(text));
  screen.set_attributes(attr);
  screen.move_to(pos.row, pos.column);
  // Pairs are taken without regard to character boundaries; the console joins a
  // double-byte character whose halves arrive in different pairs.
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    screen.put_byte(bytes[i]);
    screen.put_byte(bytes[i + 1]);
    pause_steps(screen, kTypingPauseSteps);
  }
  if (i < bytes.size()) screen.put_byte(bytes[i]);
}

void pause_steps(Screen& screen, int steps) {
  screen.device().pause(steps);
}

bool draw_frame(Screen& screen, const TextAttr& attr, ScreenPos pos, FrameSize size) {
  if (!frame_fits(size)) return false;
  draw_pieces(screen, attr, pos, size);
  return true;
}

void draw_frame(Screen& screen, const TextAttr& attr, const FrameLayout& frame) {
  draw_pieces(screen, attr, frame.corner, frame.size);
}

void show_text_page(Screen& screen, std::string_view text) {
  screen.clear();
  screen.write_term(Term::word(text));
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): row then count, as every caller writes
void erase_lines(Screen& screen, int row, int count) {
  for (int i = 0; i < count; ++i) {
    screen.move_to(row + i, 0);
    screen.clear_to_line_end();
  }
}

}  // namespace bpconsult
