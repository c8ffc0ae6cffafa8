// SPDX-License-Identifier: MIT
// Every escape sequence the program sends or reads, and the one list of them. No other file
// spells one out: they are built from the pieces here (tools/check_static.sh fails on an ESC
// written anywhere else in src/).
//
// Sent for the target console's screens (console/screen/screen.h), each a CSI (ESC [):
//   ESC [2J          erase the whole display (the console homes the cursor)
//   ESC [H           cursor to row 1, column 1
//   ESC [r;cH        cursor to row r, column c
//   ESC [nB  ESC [B  cursor down n rows / one row
//   ESC [nD  ESC [D  cursor back n columns / one column
//   ESC [K           erase from the cursor to the end of the line
//   ESC [a;b;...m    select graphic rendition: 0 reset, 4 underline, 5 blink, 31-37 colours
//   ESC [m           select graphic rendition with no number: reset
// and, after an ESC that the application writes itself (put_code), the control words of the
// texts: [?25h (the cursor shown, at the menu) and [0m (the attributes reset, at the exit).
// Beside them the screens use BEL, BS, CR and LF.
//
// Sent by the terminal layer (console/terminal/), for a terminal of today:
//   ESC [0m          the plain attributes: when a terminal is taken over and handed back,
//                    and before a redraw
//   ESC [0;a;...m    an SGR sent whole, the reset in front (utf8_mender.h)
//   ESC [r;cH        the cursor placed where the target console has it
//   ESC [H ESC [2J   a clear that homes first
// Read from the keyboard (console/terminal/key_grammar.h): ESC [ parameters and
// intermediates up to a final byte (arrows, function keys, Home, End...), ESC O and one final
// byte (the other cursor-key mode), and ESC alone.
#pragma once

#include <string_view>

namespace bpconsult {

// ESC, the first byte of every escape sequence.
inline constexpr char kEscape = '\x1b';
// The byte after ESC that makes a control sequence (CSI), and the one of the other cursor-key
// mode's keys (SS3).
inline constexpr char kCsiIntroducer = '[';
inline constexpr char kSs3Introducer = 'O';
// CSI: ESC [, the start of a control sequence.
inline constexpr std::string_view kCsiStart = "\x1b[";

// The final bytes of the control sequences that the target console acts on, and the one
// separator of their parameters.
inline constexpr char kCursorPosition = 'H';
inline constexpr char kCursorDown = 'B';
inline constexpr char kCursorBack = 'D';
inline constexpr char kEraseInDisplay = 'J';
inline constexpr char kEraseInLine = 'K';
inline constexpr char kSelectRendition = 'm';
inline constexpr char kParameterSeparator = ';';

// SGR 0: every display attribute back to the plain one.
inline constexpr std::string_view kPlainAttributes = "\x1b[0m";
// The start of an SGR that sets the whole attribute: a reset, then the parameters and m.
inline constexpr std::string_view kSgrResetPrefix = "\x1b[0;";
// The cursor to row 1, column 1.
inline constexpr std::string_view kCursorHome = "\x1b[H";
// The whole screen erased.
inline constexpr std::string_view kEraseScreen = "\x1b[2J";
// From the cursor to the end of the line erased.
inline constexpr std::string_view kEraseToLineEnd = "\x1b[K";
// A new line on a terminal: CR LF.
inline constexpr std::string_view kCrLf = "\r\n";

}  // namespace bpconsult
