// SPDX-License-Identifier: MIT
// The syntax-error echo of any answer: the bytes after the first are read as redirected lines
// and cut into answers by the tokenizer; each answer's echo line, with the token the first
// byte picks marked, must hold only characters of the code page (no control byte from the
// input, no byte that is no character, a lead byte only with its trail byte), and the echo
// line must read back as the answer's tokens. The dictionary holds a byte of each Shift-JIS class
// (lead and trail bytes, the bytes that are no character, controls) and the pieces of the syntax
// around them (quotes, backquote escapes, "(" after a name).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/reader/line_buffer.h"
#include "console/reader/syntax_error.h"
#include "console/reader/tokenizer.h"
#include "console/screen/screen.h"
#include "support/echo_readback.h"
#include "support/recording_output.h"
#include "support/scripted_input.h"

namespace {

using namespace bpconsult;

[[noreturn]] void fail(const char* what, std::string_view echo) {
  std::fprintf(stderr, "%s: ", what);
  for (char c : echo) std::fprintf(stderr, "\\x%02X", static_cast<unsigned char>(c));
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mark = data[0];
  testing::ScriptedInput input(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  testing::RecordingOutput output;
  Screen screen(output);
  LineBuffer buffer(input, screen);
  Tokenizer tokenizer(buffer);
  for (bool ended = false; !ended;) {
    std::vector<Token> tokens;
    for (;;) {
      std::optional<Token> token = tokenizer.next();
      if (!token) {
        ended = true;
        break;
      }
      const bool end = token->kind == TokenKind::kEnd || token->kind == TokenKind::kEndOfFile;
      if (token->kind == TokenKind::kEndOfFile) token->kind = TokenKind::kEnd;
      tokens.push_back(std::move(*token));
      if (end) break;
    }
    if (tokens.empty()) continue;
    const std::string line = syntax_error_echo(tokens, mark % tokens.size());
    if (line.size() < 3 || line.compare(line.size() - 3, 3, " \r\n") != 0) fail("line end", line);
    const std::string echo = line.substr(0, line.size() - 3);
    if (testing::first_stray_byte(echo)) fail("not a character", echo);
    // Read again, the echo (here without a mark, which a quoted word may look like) gives
    // the tokens of the answer.
    const std::string unmarked = syntax_error_echo(tokens, tokens.size());
    if (testing::echoed_tokens(unmarked) != testing::as_echoed(tokens)) {
      fail("reads back otherwise", unmarked);
    }
  }
  return 0;
}
