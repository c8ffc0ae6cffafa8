// SPDX-License-Identifier: MIT
#include "console/reader/answer_reader.h"

#include <utility>
#include <vector>

#include "console/program_end.h"
#include "console/reader/syntax_error.h"
#include "console/reader/term_parser.h"
#include "console/reader/tokenizer.h"
#include "console/screen/target_console.h"

namespace bpconsult {
namespace {

// What one token takes of the work space besides its text.
constexpr std::size_t kTokenCost = 16;

std::size_t cost(const Token& token) {
  return token.text.size() + kTokenCost;
}

// What the end token takes; it always finds room.
constexpr std::size_t kEndTokenCost = kTokenCost + 1;

// The tokens of one answer, up to and including its end token, kept within the work space.
// The first token that cannot be formed, or that does not fit, is remembered.
class AnswerTokens {
 public:
  // Adds the token; one that does not fit becomes a faulty one (error 2), and once not
  // even that fits, tokens are dropped. Room for the end token is always kept.
  void add(Token token) {
    bool end = token.kind == TokenKind::kEnd;
    std::size_t room = end ? kWorkSpaceBytes : kWorkSpaceBytes - kEndTokenCost;
    if (used_ + cost(token) > room) {
      token = Token{};
      token.kind = TokenKind::kFaulty;
      token.error = SyntaxErrorNumber::kNameTooLong;
      if (used_ + cost(token) > room) return;
    }
    if (token.kind == TokenKind::kFaulty && !fault_) fault_ = tokens_.size();
    used_ += cost(token);
    tokens_.push_back(std::move(token));
  }

  const std::vector<Token>& tokens() const { return tokens_; }
  bool empty() const { return tokens_.empty(); }
  // The index of the first faulty token.
  std::optional<std::size_t> fault() const { return fault_; }

 private:
  std::vector<Token> tokens_;
  std::size_t used_ = 0;
  std::optional<std::size_t> fault_;
};

}  // namespace

AnswerReader::AnswerReader(InputDevice& device, Screen& screen, const OperatorTable& operators)
    : buffer_(device, screen), screen_(screen), operators_(operators), device_(device) {}

int AnswerReader::read_key() {
  std::optional<int> key = try_read_key();
  if (!key) end_run();
  return *key;
}

int AnswerReader::read_single_key() {
  const int key = read_key();
  if (!is_lead_byte(static_cast<unsigned char>(key))) return key;
  const std::optional<int> next = try_read_key();
  if (next && !is_trail_byte(static_cast<unsigned char>(*next))) held_key_ = next;
  return key;
}

Term AnswerReader::read_answer() {
  std::optional<Term> answer = try_read_answer();
  if (!answer) end_run();
  return std::move(*answer);
}

void AnswerReader::end_run() {
  screen_.device().finish();
  end_of_input();
}

std::optional<int> AnswerReader::try_read_key() {
  if (held_key_) return std::exchange(held_key_, std::nullopt);
  if (std::optional<std::uint8_t> c = buffer_.take_buffered()) return *c;
  if (std::optional<std::uint8_t> key = device_.read_key()) return *key;
  return std::nullopt;
}

// Reads tokens up to the end token and builds the value. After a syntax error the report
// is written and everything read for the answer is dropped; reading starts again with the
// next character, without a prompt.
std::optional<Term> AnswerReader::try_read_answer() {
  Tokenizer tokenizer(buffer_);
  for (;;) {
    AnswerTokens answer;
    for (;;) {
      std::optional<Token> token = tokenizer.next();
      if (!token) return std::nullopt;
      if (token->kind == TokenKind::kEndOfFile) {
        if (answer.empty()) return Term::end_of_file();
        token->kind = TokenKind::kEnd;  // Ctrl+Z after some tokens ends the answer
      }
      bool first_fault = !answer.fault();
      bool end = token->kind == TokenKind::kEnd;
      answer.add(std::move(*token));
      // A token that cannot be formed is reported at once; the rest of the answer is then
      // read and set aside before the echo line is written.
      if (first_fault && answer.fault()) {
        screen_.write_text(syntax_error_message(*answer.tokens()[*answer.fault()].error));
      }
      if (end) break;
    }
    if (std::optional<std::size_t> fault = answer.fault()) {
      screen_.write_text(syntax_error_echo(answer.tokens(), *fault));
      continue;
    }
    ParseResult parsed = parse_answer(answer.tokens(), operators_, next_variable_);
    if (parsed.value) return std::move(parsed.value);
    screen_.write_text(syntax_error_report(parsed.error, answer.tokens()));
  }
}

}  // namespace bpconsult
