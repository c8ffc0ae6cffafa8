// The small output routines from which every screen of the application is built.
#pragma once

#include <string_view>

#include "console/screen/screen.h"
#include "console/screen/text_attr.h"

namespace bpconsult {

// A screen position; row and column both count from 1.
struct ScreenPos {
  int row;
  int column;
};

// The pause after each pair of slowly typed bytes.
inline constexpr int kTypingPauseSteps = 800;

// The frame pieces, each a double-byte character two columns wide.
inline constexpr int kFrameCorner = 0x81A6;      // "※"
inline constexpr int kFrameHorizontal = 0x86A3;  // top and bottom edge
inline constexpr int kFrameVertical = 0x86A5;    // side edge

void sound_bell(Screen& screen);
// Sets the attribute, moves to pos and writes the text at once.
void show_text_at(Screen& screen, const TextAttr& attr, ScreenPos pos, std::string_view text);
// Sets the attribute, moves to pos and writes the text's bytes in pairs, pausing after each
// pair as if typed; a last odd byte is written alone.
void type_text_at(Screen& screen, const TextAttr& attr, ScreenPos pos, std::string_view text);
void pause_steps(Screen& screen, int steps);
// Draws a frame of height rows and width two-column pieces with its top-left corner at pos.
// Returns false, writing nothing, when height or width is 2 or less.
bool draw_frame(Screen& screen, const TextAttr& attr, ScreenPos pos, int height, int width);
// Clears the screen (homing the cursor) and writes the page; the attribute is kept.
void show_text_page(Screen& screen, std::string_view text);
// Erases count lines from row down; the column sent is 0, which the console takes as 1.
void erase_lines(Screen& screen, int row, int count);

}  // namespace bpconsult
