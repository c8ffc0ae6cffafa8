// SPDX-License-Identifier: MIT
// The table converter that stands in for "CP932" where the C library lacks it, checked
// against glibc's iconv itself: every byte and pair, every code point, and the three stop
// reasons at the places where they occur.
#include "console/terminal/cp932_table.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace bpconsult {
namespace {

// What one conversion call did: the output, how much input it took, and why it stopped.
struct Outcome {
  std::string output;
  std::size_t taken = 0;
  int error = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "{output " << ::testing::PrintToString(o.output) << ", took " << o.taken << ", errno "
      << o.error << "}";
}

using TableFunction = int (*)(const char**, std::size_t*, char**, std::size_t*);

Outcome through_table(TableFunction convert, const std::string& input, std::size_t room) {
  std::string output(room, '\0');
  const char* in = input.data();
  std::size_t in_left = input.size();
  char* out = output.data();
  std::size_t out_left = room;
  const int error = convert(&in, &in_left, &out, &out_left);
  output.resize(room - out_left);
  return {output, input.size() - in_left, error};
}

class Glibc {
 public:
  Glibc(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Glibc() { iconv_close(handle_); }
  Glibc(const Glibc&) = delete;
  Glibc& operator=(const Glibc&) = delete;

  Outcome convert(const std::string& input, std::size_t room) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    std::string copy = input;
    std::string output(room, '\0');
    char* in = copy.data();
    std::size_t in_left = copy.size();
    char* out = output.data();
    std::size_t out_left = room;
    const std::size_t result = iconv(handle_, &in, &in_left, &out, &out_left);
    const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
    output.resize(room - out_left);
    return {output, copy.size() - in_left, error};
  }

 private:
  iconv_t handle_;
};

std::string hex(const std::string& bytes) {
  std::string text;
  char buffer[4];
  for (unsigned char byte : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", byte);
    text += buffer;
  }
  return text;
}

// Runs inputs through glibc and the table and reports the first few that differ.
class Comparison {
 public:
  Comparison(const char* to, const char* from, TableFunction table)
      : glibc_(to, from), table_(table) {}

  void operator()(const std::string& input, std::size_t room) {
    const Outcome expected = glibc_.convert(input, room);
    const Outcome actual = through_table(table_, input, room);
    if (actual == expected || ++differences_ > 10) return;
    ADD_FAILURE() << hex(input) << "in room " << room << ": glibc "
                  << ::testing::PrintToString(expected) << ", table "
                  << ::testing::PrintToString(actual);
  }
  int differences() const { return differences_; }

 private:
  Glibc glibc_;
  TableFunction table_;
  int differences_ = 0;
};

// Every single byte and every byte after every byte, alone and followed by "A": the same
// characters, the same stop and the same place as glibc, in ample room and in too little.
TEST(Cp932Table, DecodesAsGlibcDoes) {
  Comparison compare("UTF-8", "CP932", cp932_table_to_utf8);
  for (int first = 0; first < 256; ++first) {
    const std::string one(1, static_cast<char>(first));
    compare(one, 16);
    compare(one + "A", 16);
    for (int second = 0; second < 256; ++second) {
      const std::string two = one + static_cast<char>(second);
      compare(two, 16);
      compare(two + "A", 16);
      compare("A" + two, 2);  // room for "A" and no more: E2BIG after it, or a refusal first
    }
  }
  EXPECT_EQ(compare.differences(), 0);
}

// Every code point of the Basic Multilingual Plane and beyond it, every sequence of one or
// two bytes (malformed, cut short, overlong, surrogates) and cut forms of longer ones.
TEST(Cp932Table, EncodesAsGlibcDoes) {
  Comparison compare("CP932", "UTF-8", cp932_table_from_utf8);
  auto utf8 = [](char32_t c) {
    std::string s;
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | c >> 6);
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | c >> 12);
      s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | c >> 18);
      s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
  };
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string character = utf8(c);
    compare(character + "A", 16);
    compare(character.substr(0, character.size() - 1), 16);  // cut short (empty for ASCII)
    compare("AB" + character, 2);                            // no room after "AB"
  }
  for (char32_t c : {U'\U00010000', U'\U0001F600', U'\U0010FFFF'}) compare(utf8(c), 16);
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      compare({static_cast<char>(first), static_cast<char>(second)}, 16);
    }
  }
  for (const char* cut : {"\xF0\x9F", "\xF0\x9F\x98", "\xF4\x90\x80", "\xE0\x80", "\xED\xA0"}) {
    compare(cut, 16);
  }
  EXPECT_EQ(compare.differences(), 0);
}

}  // namespace
}  // namespace bpconsult
