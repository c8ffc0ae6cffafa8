// SPDX-License-Identifier: MIT
// The small output routines from which every screen of the application is built.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/screen/screen.h"
#include "console/screen/text_attr.h"

namespace bpconsult {

// A screen position; row and column both count from 1.
struct ScreenPos {
  int row;
  int column;
};

// The size of a frame: its height in rows and its width in two-column pieces, corners
// included.
struct FrameSize {
  int height;
  int width;
};

// Whether draw_frame draws a frame of this size: it needs more than 2 each way.
constexpr bool frame_fits(FrameSize size) {
  return size.height > 2 && size.width > 2;
}

// A frame of a fixed screen layout: its top-left corner and its size, checked when the
// program is built, so that a size which draw_frame would refuse does not compile.
struct FrameLayout {
  consteval FrameLayout(ScreenPos at, FrameSize frame_size) : corner(at), size(frame_size) {
    if (!frame_fits(frame_size)) throw "a frame needs a height and a width greater than 2";
  }
  ScreenPos corner;
  FrameSize size;
};

// Underlined white: headings and the first menu entry.
inline constexpr TextAttr kUnderlinedWhite{Sgr::underline, Sgr::white};

// The pause after each pair of slowly typed bytes.
inline constexpr int kTypingPauseSteps = 800;

// The frame pieces, each a double-byte character two columns wide.
inline constexpr std::uint16_t kFrameCorner = 0x81A6;      // "※"
inline constexpr std::uint16_t kFrameHorizontal = 0x86A3;  // top and bottom edge
inline constexpr std::uint16_t kFrameVertical = 0x86A5;    // side edge

void sound_bell(Screen& screen);
// Sets the attribute, moves to pos and writes the text at once.
void show_text_at(Screen& screen, const TextAttr& attr, ScreenPos pos, std::string_view text);
// Sets the attribute, moves to pos and writes the text's bytes in pairs, pausing after each
// pair as if typed; a last odd byte is written alone.
void type_text_at(Screen& screen, const TextAttr& attr, ScreenPos pos, std::string_view text);
void pause_steps(Screen& screen, int steps);
// Draws a frame of the size with its top-left corner at pos. Returns false, writing nothing,
// when the size does not fit (frame_fits).
[[nodiscard]] bool draw_frame(Screen& screen, const TextAttr& attr, ScreenPos pos, FrameSize size);
// Draws the frame of a layout, whose size always fits.
void draw_frame(Screen& screen, const TextAttr& attr, const FrameLayout& frame);
// Clears the screen (homing the cursor) and writes the page; the attribute is kept.
void show_text_page(Screen& screen, std::string_view text);
// Erases count lines from row down; the column sent is 0, which the console takes as 1.
void erase_lines(Screen& screen, int row, int count);

}  // namespace bpconsult
