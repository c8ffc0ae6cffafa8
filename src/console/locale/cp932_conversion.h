// SPDX-License-Identifier: MIT
// The conversions of the program's Shift-JIS (code page 932) for the user's locale: the
// streaming conversion to UTF-8 that the screens and messages go through, and the one place
// that opens glibc's iconv for CP932 in either direction.
//
// Both directions use the name "CP932": under "SHIFT_JIS" the bytes 5C and 7E would become a
// yen sign and an overline, and the symbols of lead byte 87 would fail.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace bpconsult {

// True when glibc's iconv converts between CP932 and UTF-8 both ways; false where its gconv
// modules are missing. In a locale that is not Shift-JIS every text the user reads or types
// goes through these conversions, so without them the program does not start there (main).
bool cp932_conversion_available();

// What the program writes to standard error when it does not start for that reason. Plain
// ASCII, since there is no conversion to show anything else with.
inline constexpr std::string_view kNoCp932ConversionMessage =
    "bpconsult: glibc's iconv cannot convert code page 932 (CP932) here, so no text could be "
    "shown; install its gconv modules, or use a Shift-JIS locale.\n";

// Opens the conversion between "CP932" and "UTF-8" (to and from are those two, either way
// round). The program has made sure at its start that it opens where it is used
// (cp932_conversion_available), so a failure is a fault of the program: it aborts.
iconv_t open_cp932_conversion(const char* to, const char* from);

// What stands for a byte or a pair that has no Unicode form: the same number of columns.
inline constexpr std::string_view kSingleByteReplacement = "?";
inline constexpr std::string_view kDoubleByteReplacement = "\u3013";  // 〓, East Asian Width W

// The frame edge pieces 86 A3 and 86 A5 have no standard mapping. They are shown as
// characters of East Asian Width W or F, which every terminal draws two columns wide (the
// box-drawing lines are of class A and drawn one column wide by default). In Japanese fonts
// 一 fills its two cells nearly edge to edge, so a row of them reads as one line, where the
// shorter ー leaves a dashed edge; ｜ stands in the middle of its cells.
inline constexpr std::string_view kHorizontalPieceGlyph = "\u4E00";  // 一
inline constexpr std::string_view kVerticalPieceGlyph = "\uFF5C";    // ｜

// A streaming CP932 to UTF-8 converter. Text may arrive in pieces of any size: a lead byte
// at the end of one piece is kept until its trail byte arrives with the next. Nothing stops
// the output: a byte or pair without a Unicode form becomes a replacement of its width.
class Cp932ToUtf8 {
 public:
  Cp932ToUtf8();
  ~Cp932ToUtf8();
  Cp932ToUtf8(const Cp932ToUtf8&) = delete;
  Cp932ToUtf8& operator=(const Cp932ToUtf8&) = delete;

  // Appends the UTF-8 of the complete characters of bytes (after a lead byte kept from
  // before) to utf8.
  void convert(std::string_view bytes, std::string& utf8);
  // Ends the stream: a lead byte still kept is shown as a one-column replacement.
  void finish(std::string& utf8);
  bool holds_lead_byte() const { return held_lead_.has_value(); }

 private:
  void convert_all(std::string_view bytes, std::string& utf8);

  iconv_t descriptor_;
  std::optional<char> held_lead_;
};

// A whole Shift-JIS text (a message, the usage text) for the user's locale: as it is in a
// Shift-JIS locale, otherwise converted to UTF-8, as the screens are for a terminal.
std::string text_for_locale(std::string_view sjis, bool shift_jis_locale);

}  // namespace bpconsult
