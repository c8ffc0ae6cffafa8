// SPDX-License-Identifier: MIT
#include "app/knowledge_reader.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "app/explanation.h"
#include "app/inference.h"
#include "app/value_format.h"
#include "app/vocabulary.h"
#include "console/reader/input_device.h"
#include "console/reader/line_buffer.h"
#include "console/reader/syntax_error.h"
#include "console/reader/term_parser.h"
#include "console/reader/tokenizer.h"
#include "console/screen/output_device.h"
#include "console/screen/screen.h"
#include "console/screen/target_console.h"
#include "console/term/term_writer.h"

namespace bpconsult {
namespace {

using enum Word;

// Of a line longer than this, a message shows this many bytes around the place, from this
// many before it.
constexpr std::size_t kMaxShownLineBytes = 160;
constexpr std::size_t kShownBeforePlace = 60;
// What one token takes of a clause's work space besides its text, as in the answer reader.
constexpr std::size_t kTokenCost = 16;

// The lines of the text, handed to the line buffer one at a time. Each line reaches the
// buffer followed by CR LF, so a place in the buffer's stream of bytes names a line and a
// byte in it.
class TextLines final : public InputDevice {
 public:
  explicit TextLines(std::string_view text) {
    std::size_t stream = 0;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      starts_.push_back(stream);
      stream += line.size() + 2;
    }
  }

  std::optional<std::uint8_t> read_key() override { return std::nullopt; }
  std::optional<std::string> read_line() override {
    if (next_ == lines_.size()) return std::nullopt;
    return std::string(lines_[next_++]);
  }

  std::size_t line_count() const { return lines_.size(); }
  std::string_view line(std::size_t index) const { return lines_[index]; }
  // The line (from 0) and the byte in it of a place in the stream.
  std::pair<std::size_t, std::size_t> locate(std::size_t stream) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), stream);
    const auto index = static_cast<std::size_t>(after - starts_.begin()) - 1;
    return {index, std::min(stream - starts_[index], lines_[index].size())};
  }
  // The stream place of a byte of a line.
  std::size_t stream_at(std::size_t line, std::size_t byte) const { return starts_[line] + byte; }

 private:
  std::vector<std::string_view> lines_;
  std::vector<std::size_t> starts_;
  std::size_t next_ = 0;
};

// The line buffer echoes a line end to its screen; a file's reading goes nowhere.
class NoOutput final : public OutputDevice {
 public:
  void write(std::string_view) override {}
  void pause(int) override {}
};

// A place in the text: a byte of the buffer's stream, or none for the whole file.
using Place = std::optional<std::size_t>;

bool is_control(std::uint8_t byte) {
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

// The number of characters in the bytes: a lead byte and its trail byte are one.
std::size_t characters(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i, ++count) {
    if (is_lead_byte(static_cast<std::uint8_t>(bytes[i])) && i + 1 < bytes.size()) ++i;
  }
  return count;
}

// Text that the screens can show as it is: printable single-byte characters and whole
// double-byte ones.
bool is_screen_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (is_lead_byte(c)) {
      if (i + 1 == text.size() || !is_trail_byte(static_cast<std::uint8_t>(text[i + 1]))) {
        return false;
      }
      ++i;
    } else if (!((c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF))) {
      return false;
    }
  }
  return true;
}

// Columns on the console: in Shift-JIS a text is as wide as it has bytes.
std::size_t columns(std::string_view text) {
  return text.size();
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

bool is_value(const Term& term) {
  if (term.kind() == TermKind::kWord) return !term.is_empty_list();
  if (term.kind() != TermKind::kCompound) return false;
  return std::all_of(term.args().begin(), term.args().end(), is_value);
}

// Every word of a name or a value is drawn on the screens: none may hold a line end or a
// control character (a quoted word may), which would break the screen's layout.
bool is_screen_term(const Term& term) {
  if (!is_screen_text(term.text())) return false;
  return term.kind() != TermKind::kCompound ||
         std::all_of(term.args().begin(), term.args().end(), is_screen_term);
}

bool is_name(const Term& term) {
  return term.kind() == TermKind::kWord && !term.is_empty_list();
}

bool is_text(const Term& term) {
  return term.kind() == TermKind::kWord;
}

// The elements of a proper list; none for anything else. The empty list has none.
std::optional<std::vector<Term>> list_elements(const Term& term) {
  if (term.is_empty_list()) return std::vector<Term>{};
  if (term.kind() != TermKind::kList || !term.tail().is_empty_list()) return std::nullopt;
  return term.args();
}

// The text of the first token of a term as written: where a message about it points.
std::string first_token_text(const Term& term) {
  const Term* t = &term;
  while (t->kind() == TermKind::kCompound && t->arity() == 2 &&
         OperatorTable::standard().infix(t->text())) {
    t = &t->args().front();
  }
  if (t->kind() == TermKind::kList) return "[";
  if (t->kind() == TermKind::kInteger) return std::to_string(t->integer_value());
  return t->text();
}

// An attribute as the clauses declare it, with where it was declared.
struct Declared {
  Attribute attribute;
  bool conclusion = false;
  std::size_t line = 0;  // from 1
  Place place;
};

class Reader {
 public:
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the text, then what messages call it
  Reader(std::string_view text, std::string_view file_name, const KnowledgeReadOptions& options)
      : lines_(text), file_name_(file_name), options_(options) {}

  KnowledgeReading read(std::string_view text) {
    check_characters(text);
    Screen screen(output_);
    LineBuffer buffer(lines_, screen);
    Tokenizer tokenizer(buffer);
    while (!stopped() && read_clause(tokenizer)) {
    }
    if (!stopped()) check_whole();
    if (!stopped()) check_screens();
    if (errors_ == 0 && options_.explain) check_explanation_screen();
    KnowledgeReading reading;
    if (errors_ == 0) {
      reading.knowledge = build();
      check_coverage(*reading.knowledge);
    }
    reading.messages = std::move(messages_);
    return reading;
  }

 private:
  // --- messages ---

  std::string say(Word word, std::initializer_list<std::string_view> names = {}) const {
    return message_text(word, names, options_.language);
  }

  bool stopped() const { return errors_ >= kMaxErrors; }

  void report(bool warning, Place place, const std::string& message) {
    if (stopped()) return;
    std::optional<MessageLine> line;
    if (place) {
      const auto [index, byte] = lines_.locate(*place);
      line = MessageLine{.number = index + 1, .text = lines_.line(index), .byte = byte};
    }
    messages_ += knowledge_message(file_name_, line, warning, message, options_.language);
    if (!warning && ++errors_ == kMaxErrors) {
      messages_ += knowledge_message(file_name_, std::nullopt, false, say(kf_too_many_errors),
                                     options_.language);
    }
  }
  void error(Place place, const std::string& message) { report(false, place, message); }
  void warning(Place place, const std::string& message) { report(true, place, message); }

  // --- characters ---

  // Control characters other than a tab and the line ends are refused: a file of the
  // knowledge is text, and a stray control character in it is a mistake that the tokenizer
  // would silently take as layout.
  void check_characters(std::string_view text) {
    std::size_t line = 0;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<std::uint8_t>(text[i]);
      if (c == '\n') {
        ++line;
        byte = 0;
        continue;
      }
      const bool line_end_cr = c == '\r' && (i + 1 == text.size() || text[i + 1] == '\n');
      if (is_control(c) && !line_end_cr) {
        error(lines_.stream_at(line, byte), say(kf_control_character));
        if (stopped()) return;
      }
      ++byte;
    }
  }

  // --- clauses ---

  // Reads the next clause; false at the end of the text.
  bool read_clause(Tokenizer& tokenizer) {
    std::vector<Token> tokens;
    std::size_t used = 0;
    std::optional<std::size_t> fault;
    bool ended = false;
    for (;;) {
      std::optional<Token> token = tokenizer.next();
      if (!token) {
        ended = true;
        break;
      }
      // A Ctrl+Z (refused above as a control character) ends a clause as a period does.
      if (token->kind == TokenKind::kEndOfFile) token->kind = TokenKind::kEnd;
      const bool end = token->kind == TokenKind::kEnd;
      used += token->text.size() + kTokenCost;
      if (used > kWorkSpaceBytes && !end) {
        if (fault && tokens[*fault].error == SyntaxErrorNumber::kNameTooLong) continue;
        const std::size_t start = token->start;
        *token = Token{};
        token->kind = TokenKind::kFaulty;
        token->error = SyntaxErrorNumber::kNameTooLong;
        token->start = start;
      }
      if (token->kind == TokenKind::kFaulty && !fault) fault = tokens.size();
      tokens.push_back(std::move(*token));
      if (end) break;
    }
    if (tokens.empty()) return false;
    if (ended) {
      error(tokens.front().start, say(kf_no_period));
      return false;
    }
    if (fault) {
      syntax_error(tokens[*fault], *tokens[*fault].error);
      return true;
    }
    ParseResult parsed = parse_answer(tokens, OperatorTable::standard(), next_variable_);
    if (!parsed.value) {
      syntax_error(tokens[std::min(parsed.error.token, tokens.size() - 1)], parsed.error.number);
      return true;
    }
    tokens_ = &tokens;
    cursor_ = 0;
    clause_place_ = tokens.front().start;
    interpret(*parsed.value);
    tokens_ = nullptr;
    return true;
  }

  void syntax_error(const Token& token, SyntaxErrorNumber number) {
    std::string message = syntax_error_message(number);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
      message.pop_back();
    }
    error(token.start, message);
  }

  // Where a term of the clause being read stands: its first token, looked for from the
  // last place found on, since the clause is interpreted from left to right.
  Place place_of(const Term& term) {
    const std::string first = first_token_text(term);
    const std::vector<Token>& tokens = *tokens_;
    for (std::size_t i = cursor_; i < tokens.size(); ++i) {
      if (tokens[i].text == first) {
        cursor_ = i + 1;
        return tokens[i].start;
      }
    }
    return clause_place_;
  }

  std::size_t clause_line() const { return lines_.locate(*clause_place_).first + 1; }

  void interpret(const Term& clause) {
    const std::string& functor = clause.text();
    const std::size_t arity = clause.kind() == TermKind::kCompound ? clause.arity() : 0;
    if (functor == "question" && arity == 2) return question(clause.args());
    if (functor == "answer" && arity == 3) return answer(clause.args());
    if (functor == "conclusion" && arity == 2) return conclusion(clause.args());
    if (functor == "short" && arity == 2) {
      return value_text(clause.args(), &AttributeValue::short_text, short_lines_, kf_short_twice);
    }
    if (functor == "label" && arity == 2) {
      return value_text(clause.args(), &AttributeValue::label, label_lines_, kf_label_twice);
    }
    if (functor == "frame" && arity == 2) return frame(clause.args());
    if (functor == "advice" && arity == 2) return advice(clause.args());
    error(clause_place_, say(kf_not_a_clause));
  }

  std::optional<std::size_t> find(std::string_view name) const {
    for (std::size_t i = 0; i < declared_.size(); ++i) {
      if (declared_[i].attribute.name == name) return i;
    }
    return std::nullopt;
  }

  // A new attribute's name; none (after the error) when it is no name or declared already.
  std::optional<std::string> new_name(const Term& term) {
    const Place place = place_of(term);
    if (!is_name(term)) {
      error(place, say(kf_not_name));
      return std::nullopt;
    }
    if (!is_screen_term(term)) {
      error(place, say(kf_bad_text));
      return std::nullopt;
    }
    if (const std::optional<std::size_t> earlier = find(term.text())) {
      error(place, say(kf_declared_twice, {term.text(), std::to_string(declared_[*earlier].line)}));
      return std::nullopt;
    }
    return term.text();
  }

  std::optional<std::string> text_argument(const Term& term, bool may_be_empty = true) {
    const Place place = place_of(term);
    if (!is_text(term) || (!may_be_empty && (term.text().empty() || term.is_empty_list()))) {
      error(place, say(kf_not_text));
      return std::nullopt;
    }
    if (!is_screen_text(term.text())) {
      error(place, say(kf_bad_text));
      return std::nullopt;
    }
    return term.is_empty_list() ? std::string() : term.text();
  }

  // A declared attribute by the name a term gives; none after the error.
  std::optional<std::size_t> known_attribute(const Term& term, Word unknown) {
    const Place place = place_of(term);
    if (!is_name(term)) {
      error(place, say(kf_not_name));
      return std::nullopt;
    }
    const std::optional<std::size_t> index = find(term.text());
    if (!index || (unknown == kf_unknown_question && declared_[*index].conclusion) ||
        (unknown == kf_not_conclusion && !declared_[*index].conclusion)) {
      error(place, say(unknown, {term.text()}));
      return std::nullopt;
    }
    return index;
  }

  std::string values_text(const Attribute& attribute) const {
    std::string shown;
    for (const AttributeValue& v : attribute.values) {
      shown += (shown.empty() ? "" : ", ") + term_text(v.value.to_term());
    }
    return shown;
  }

  // The index of a value of a declared attribute; none after the error.
  std::optional<ValueIndex> known_value(std::size_t attribute, const Term& term) {
    const Place place = place_of(term);
    const Attribute& a = declared_[attribute].attribute;
    if (!is_value(term)) {
      error(place, say(kf_not_value));
      return std::nullopt;
    }
    const std::optional<ValueIndex> index = a.find(term);
    if (!index) error(place, say(kf_unknown_value, {term_text(term), a.name, values_text(a)}));
    return index;
  }

  // Name = Value, both known; none after the error.
  std::optional<std::pair<std::size_t, ValueIndex>> known_pair(const Term& term, Word unknown) {
    if (term.kind() != TermKind::kCompound || term.arity() != 2 ||
        term.text() != sjis_text(pair_separator)) {
      error(place_of(term), say(kf_not_pair));
      return std::nullopt;
    }
    const std::optional<std::size_t> attribute = known_attribute(term.args()[0], unknown);
    if (!attribute) return std::nullopt;
    const std::optional<ValueIndex> value = known_value(*attribute, term.args()[1]);
    if (!value) return std::nullopt;
    return std::pair{*attribute, *value};
  }

  void question(const std::vector<Term>& args) {
    std::optional<std::string> name = new_name(args[0]);
    std::optional<std::string> question = text_argument(args[1], false);
    if (!name || !question) return;
    declared_.push_back(
        {.attribute = {.name = std::move(*name), .question = std::move(*question), .values = {}},
         .conclusion = false,
         .line = clause_line(),
         .place = clause_place_});
  }

  void answer(const std::vector<Term>& args) {
    const std::optional<std::size_t> attribute = known_attribute(args[0], kf_unknown_question);
    if (!attribute) return;
    const Place place = place_of(args[1]);
    if (!is_value(args[1])) return error(place, say(kf_not_value));
    if (!is_screen_term(args[1])) return error(place, say(kf_bad_text));
    Attribute& a = declared_[*attribute].attribute;
    if (a.find(args[1])) return error(place, say(kf_value_twice, {term_text(args[1])}));
    std::optional<std::string> description = text_argument(args[2]);
    if (!description) return;
    a.values.push_back({.value = Value(args[1]),
                        .description = std::move(*description),
                        .short_text = {},
                        .label = {}});
    answer_places_.emplace_back(*attribute, clause_place_);
  }

  void conclusion(const std::vector<Term>& args) {
    std::optional<std::string> name = new_name(args[0]);
    if (!name) return;
    const std::optional<std::vector<Term>> values = list_elements(args[1]);
    if (!values || values->empty()) return error(place_of(args[1]), say(kf_not_value_list));
    Attribute attribute{.name = std::move(*name), .question = {}, .values = {}};
    for (const Term& value : *values) {
      const Place place = place_of(value);
      if (!is_value(value)) return error(place, say(kf_not_value));
      if (!is_screen_term(value)) return error(place, say(kf_bad_text));
      if (attribute.find(value)) return error(place, say(kf_value_twice, {term_text(value)}));
      attribute.values.push_back(
          {.value = Value(value), .description = {}, .short_text = {}, .label = {}});
    }
    declared_.push_back({.attribute = std::move(attribute),
                         .conclusion = true,
                         .line = clause_line(),
                         .place = clause_place_});
  }

  // A short or a label clause: one text of a value (the member it sets), given at most once
  // (lines: where each value's text was given).
  void value_text(const std::vector<Term>& args, std::string AttributeValue::*member,
                  std::map<std::pair<std::size_t, ValueIndex>, std::size_t>& lines, Word twice) {
    const auto pair = known_pair(args[0], kf_unknown_attribute);
    if (!pair) return;
    std::optional<std::string> shown = text_argument(args[1], false);
    if (!shown) return;
    AttributeValue& value = declared_[pair->first].attribute.values[pair->second];
    const auto [earlier, fresh] = lines.try_emplace(*pair, clause_line());
    if (!fresh) {
      return error(clause_place_,
                   say(twice, {declared_[pair->first].attribute.name,
                               term_text(value.value.to_term()), std::to_string(earlier->second)}));
    }
    value.*member = std::move(*shown);
  }

  void frame(const std::vector<Term>& args) {
    const auto concluded = known_pair(args[0], kf_not_conclusion);
    if (!concluded) return;
    const std::optional<std::vector<Term>> conditions = list_elements(args[1]);
    if (!conditions) return error(place_of(args[1]), say(kf_not_conditions));
    Frame frame{.conclusion = concluded->first,
                .value = concluded->second,
                .conditions = {},
                .line = static_cast<int>(clause_line())};
    const std::string& own = declared_[concluded->first].attribute.name;
    for (const Term& condition : *conditions) {
      if (condition.kind() != TermKind::kCompound || condition.arity() != 2 ||
          condition.text() != sjis_text(pair_separator)) {
        return error(place_of(condition), say(kf_not_conditions));
      }
      const Term& name = condition.args()[0];
      const std::optional<std::size_t> read = known_attribute(name, kf_unknown_attribute);
      if (!read) return;
      if (*read == concluded->first) return error(cursor_place(), say(kf_reads_itself, {own}));
      if (*read > concluded->first) {
        return error(cursor_place(), say(kf_read_before_derived, {name.text(), own}));
      }
      const bool twice = std::any_of(frame.conditions.begin(), frame.conditions.end(),
                                     [&](const Condition& c) { return c.attribute == *read; });
      if (twice) return error(cursor_place(), say(kf_attribute_twice, {name.text()}));
      const std::optional<std::vector<Term>> values = list_elements(condition.args()[1]);
      if (!values || values->empty()) {
        return error(place_of(condition.args()[1]), say(kf_not_value_list));
      }
      Condition parsed{.attribute = *read, .allowed = {}};
      for (const Term& value : *values) {
        const std::optional<ValueIndex> index = known_value(*read, value);
        if (!index) return;
        if (std::find(parsed.allowed.begin(), parsed.allowed.end(), *index) !=
            parsed.allowed.end()) {
          return error(cursor_place(), say(kf_value_twice, {term_text(value)}));
        }
        parsed.allowed.push_back(*index);
      }
      frame.conditions.push_back(std::move(parsed));
    }
    frames_.push_back(std::move(frame));
    frame_places_.push_back(clause_place_);
  }

  void advice(const std::vector<Term>& args) {
    const auto pair = known_pair(args[0], kf_unknown_attribute);
    if (!pair) return;
    std::optional<std::string> shown = text_argument(args[1]);
    if (!shown) return;
    const auto [earlier, fresh] = advice_lines_.try_emplace(*pair, clause_line());
    if (!fresh) {
      const Attribute& a = declared_[pair->first].attribute;
      return error(clause_place_,
                   say(kf_advice_twice, {a.name, term_text(a.values[pair->second].value.to_term()),
                                         std::to_string(earlier->second)}));
    }
    advice_.push_back({.attribute = pair->first, .value = pair->second, .text = std::move(*shown)});
    advice_places_.push_back(clause_place_);
  }

  // The place of the token the cursor has just passed.
  Place cursor_place() const {
    return cursor_ > 0 ? Place((*tokens_)[cursor_ - 1].start) : clause_place_;
  }

  // --- the screens ---

  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): attribute then value, as a pair reads
  std::string pair_text(std::size_t attribute, ValueIndex value) const {
    const Attribute& a = declared_[attribute].attribute;
    return a.name + " " + std::string(sjis_text(pair_separator)) + " " +
           term_text(a.values[value].value.to_term());
  }

  // A line of a screen that must fit its width.
  void fit_line(Place place, const std::string& line, std::size_t width) {
    if (columns(line) > width) {
      error(place,
            say(kf_line_too_wide, {std::to_string(columns(line)), line, std::to_string(width)}));
    }
  }

  // The texts and counts that the question, echo and result screens show.
  void check_screens() {
    if (declared_.size() > ScreenLimits::kAttributes) {
      error(declared_[ScreenLimits::kAttributes].place,
            say(kf_too_many_attributes,
                {std::to_string(declared_.size()), std::to_string(ScreenLimits::kAttributes)}));
    }
    for (std::size_t i = 0; i < declared_.size(); ++i) {
      const Declared& d = declared_[i];
      const Attribute& a = d.attribute;
      if (d.conclusion) {
        for (ValueIndex v = 0; v < a.values.size(); ++v) {
          fit_line(d.place, std::string(sjis_text(conclusion_echo_prefix)) + pair_text(i, v),
                   ScreenLimits::kLineColumns);
        }
        continue;
      }
      if (columns(a.question) > ScreenLimits::kQuestionColumns) {
        error(d.place, say(kf_question_too_wide, {std::to_string(columns(a.question)),
                                                  std::to_string(ScreenLimits::kQuestionColumns)}));
      }
      if (a.values.size() > ScreenLimits::kAnswers) {
        error(d.place, say(kf_too_many_answers, {a.name, std::to_string(a.values.size()),
                                                 std::to_string(ScreenLimits::kAnswers)}));
      }
      fit_line(d.place,
               std::string(sjis_text(invalid_answer_lead)) + " " +
                   std::string(sjis_text(pair_separator)) + " " + a.name +
                   std::string(sjis_text(invalid_answer_tail)),
               ScreenLimits::kLineColumns);
    }
    std::vector<std::size_t> seen(declared_.size(), 0);
    for (const auto& [attribute, place] : answer_places_) {
      const ValueIndex v = seen[attribute]++;
      const AttributeValue& answer = declared_[attribute].attribute.values[v];
      fit_line(place,
               "    " + answer.description + " " + std::string(sjis_text(pair_separator)) + " " +
                   term_text(answer.value.to_term()) + std::string(sjis_text(valid_answer_suffix)),
               ScreenLimits::kLineColumns);
      fit_line(place, std::string(sjis_text(answer_echo_prefix)) + pair_text(attribute, v),
               ScreenLimits::kLineColumns);
    }
    for (std::size_t i = 0; i < advice_.size(); ++i) {
      const std::string& shown = advice_[i].text;
      if (columns(shown) > ScreenLimits::kAdviceLastColumn) {
        error(advice_places_[i],
              say(kf_advice_too_wide, {std::to_string(columns(shown)),
                                       std::to_string(ScreenLimits::kAdviceLastColumn)}));
      }
      if (!shown.starts_with("  ") && !shown.starts_with("\x81\x40")) {
        error(advice_places_[i], say(kf_advice_margin));
      }
    }
  }

  // How a cell of the explanation screen writes a value: its short form, else as this
  // edition's screens show it (its label, or as typed).
  std::string cell_value(std::size_t attribute, ValueIndex value) const {
    const AttributeValue& v = declared_[attribute].attribute.values[value];
    return v.short_text.empty() ? shown_value(v) : v.short_text;
  }

  void fit_cell(Place place, const std::string& shown, std::size_t width) {
    if (columns(shown) > width) {
      error(place,
            say(kf_cell_too_wide, {shown, std::to_string(columns(shown)), std::to_string(width)}));
    }
  }

  // The rows and columns of the explanation screen (ExplanationLayout): a heading for each
  // conclusion with frames, read from its first frame, a row for each frame, a line between
  // two conclusions; condition k's values two columns after its mark, up to the next
  // condition's mark or the value's column; the value up to column 78.
  void check_explanation_screen() {
    using Layout = ExplanationLayout;
    std::size_t rows = 0;
    std::size_t conclusions = 0;
    std::map<std::size_t, std::size_t> first_frame;  // conclusion -> index in frames_
    for (std::size_t i = 0; i < declared_.size(); ++i) {
      if (!declared_[i].conclusion) continue;
      if (conclusions++ > 0) ++rows;
      for (std::size_t f = 0; f < frames_.size(); ++f) {
        if (frames_[f].conclusion != i) continue;
        if (first_frame.try_emplace(i, f).second) ++rows;
      }
    }
    const std::size_t headings = rows;
    rows += frames_.size();
    if (rows > ScreenLimits::kExplanationRows) {
      error(frame_places_.empty() ? Place() : frame_places_.back(),
            say(kf_too_many_rows,
                {std::to_string(rows), std::to_string(frames_.size()), std::to_string(headings),
                 std::to_string(ScreenLimits::kExplanationRows)}));
      return;
    }
    const auto width = [](std::size_t k, std::size_t n) {
      const int end =
          k + 1 < n ? Layout::condition_column(static_cast<int>(k + 1)) : Layout::kValueColumn;
      return static_cast<std::size_t>(end - Layout::condition_column(static_cast<int>(k)) - 2);
    };
    const auto value_width = static_cast<std::size_t>(79 - Layout::kValueColumn);
    for (std::size_t f = 0; f < frames_.size(); ++f) {
      const Frame& frame = frames_[f];
      const Place place = frame_places_[f];
      const std::size_t n = frame.conditions.size();
      if (n > ScreenLimits::kConditions) {
        error(place, say(kf_too_many_conditions,
                         {std::to_string(n), std::to_string(ScreenLimits::kConditions)}));
        continue;
      }
      const Frame& first = frames_[first_frame[frame.conclusion]];
      const bool same =
          first.conditions.size() == n &&
          std::equal(
              first.conditions.begin(), first.conditions.end(), frame.conditions.begin(),
              [](const Condition& a, const Condition& b) { return a.attribute == b.attribute; });
      if (!same) {
        error(place,
              say(kf_heading_differs,
                  {declared_[frame.conclusion].attribute.name,
                   std::to_string(
                       lines_.locate(*frame_places_[first_frame[frame.conclusion]]).first + 1)}));
        continue;
      }
      for (std::size_t k = 0; k < n; ++k) {
        const Condition& condition = frame.conditions[k];
        std::vector<std::string> shown;
        for (ValueIndex v : condition.allowed) shown.push_back(cell_value(condition.attribute, v));
        fit_cell(place, join(shown, sjis_text(explain_value_separator)), width(k, n));
        if (&first == &frame)
          fit_cell(place, declared_[condition.attribute].attribute.name, width(k, n));
      }
      fit_cell(place, shown_value(declared_[frame.conclusion].attribute.values[frame.value]),
               value_width);
      if (&first == &frame)
        fit_cell(place, declared_[frame.conclusion].attribute.name, value_width);
    }
    // The line between two conclusions names the earlier one's value.
    std::optional<std::size_t> previous;
    for (std::size_t i = 0; i < declared_.size(); ++i) {
      if (!declared_[i].conclusion) continue;
      if (previous) {
        for (ValueIndex v = 0; v < declared_[*previous].attribute.values.size(); ++v) {
          const Attribute& read = declared_[*previous].attribute;
          fit_line(declared_[i].place,
                   std::string(sjis_text(explain_reads_first)) + read.name + " " +
                       std::string(sjis_text(pair_separator)) + " " + shown_value(read.values[v]),
                   static_cast<std::size_t>(79 - Layout::kTextColumn));
        }
      }
      previous = i;
    }
  }

  // --- coverage ---

  void note(Place place, const std::string& message) {
    if (warnings_++ < kMaxWarnings) warning(place, message);
  }

  // Per conclusion, every record of the attributes its frames read (a conclusion read takes
  // the values its frames conclude): the first frame that holds, a record where none does,
  // and a frame that holds somewhere but never first. Skipped for a conclusion whose records
  // are more than kMaxRecords.
  void check_coverage(const Knowledge& knowledge) {
    constexpr std::size_t kMaxRecords = 4096;
    const std::vector<Frame>& frames = knowledge.frames();
    std::vector<std::vector<bool>> concluded(knowledge.attributes().size());
    for (std::size_t a = 0; a < concluded.size(); ++a) {
      concluded[a].assign(knowledge.attribute(a).values.size(),
                          knowledge.is_conclusion(a) ? false : true);
    }
    for (const Frame& frame : frames) concluded[frame.conclusion][frame.value] = true;
    for (std::size_t k = 0; k < knowledge.conclusion_count(); ++k) {
      const AttributeIndex conclusion = knowledge.conclusion(k);
      std::vector<std::size_t> own;
      std::vector<bool> read(knowledge.attributes().size(), false);
      for (std::size_t f = 0; f < frames.size(); ++f) {
        if (frames[f].conclusion != conclusion) continue;
        own.push_back(f);
        for (const Condition& c : frames[f].conditions) read[c.attribute] = true;
      }
      // A condition allowing every value, on an attribute that not every frame reads.
      std::vector<std::size_t> readers(knowledge.attributes().size(), 0);
      for (std::size_t f : own) {
        for (const Condition& c : frames[f].conditions) ++readers[c.attribute];
      }
      for (std::size_t f : own) {
        for (const Condition& c : frames[f].conditions) {
          const std::size_t all = knowledge.attribute(c.attribute).values.size();
          if (c.allowed.size() == all && readers[c.attribute] < own.size()) {
            note(frame_places_[f],
                 say(kf_allows_every_value, {knowledge.attribute(c.attribute).name}));
          }
        }
      }
      std::vector<AttributeIndex> inputs;
      std::vector<std::vector<ValueIndex>> domains;
      std::size_t records = 1;
      for (AttributeIndex a = 0; a < read.size(); ++a) {
        if (!read[a]) continue;
        std::vector<ValueIndex> domain;
        for (ValueIndex v = 0; v < concluded[a].size(); ++v) {
          if (concluded[a][v]) domain.push_back(v);
        }
        records = domain.empty() ? 0 : records * domain.size();
        if (records > kMaxRecords) break;
        inputs.push_back(a);
        domains.push_back(std::move(domain));
      }
      if (records == 0 || records > kMaxRecords) continue;
      std::vector<bool> holds_somewhere(frames.size(), false);
      std::vector<std::size_t> times_first(frames.size(), 0);
      std::vector<std::vector<int>> first_instead(frames.size());
      std::vector<std::size_t> digit(inputs.size(), 0);
      for (std::size_t r = 0; r < records; ++r) {
        Record record = knowledge.new_record();
        for (std::size_t i = 0; i < inputs.size(); ++i) record[inputs[i]] = domains[i][digit[i]];
        std::optional<std::size_t> first;
        for (std::size_t f : own) {
          if (!check_conditions(frames[f], record).holds) continue;
          holds_somewhere[f] = true;
          if (!first) {
            first = f;
            ++times_first[f];
          } else {
            std::vector<int>& by = first_instead[f];
            const int number = static_cast<int>(*first + 1);
            if (std::find(by.begin(), by.end(), number) == by.end()) by.push_back(number);
          }
        }
        if (!first) {
          std::vector<std::string> pairs;
          pairs.reserve(inputs.size());
          for (AttributeIndex a : inputs) {
            pairs.push_back(term_text(pair_term(knowledge, a, *record[a])));
          }
          const std::string shown = pairs.empty() ? "[]" : join(pairs, ", ");
          note(own.empty() ? final_places_[conclusion] : frame_places_[own.back()],
               say(kf_gap, {knowledge.attribute(conclusion).name, shown}));
        }
        for (std::size_t i = inputs.size(); i-- > 0;) {  // the next record, the last input first
          if (++digit[i] < domains[i].size()) break;
          digit[i] = 0;
        }
      }
      for (std::size_t f : own) {
        if (!holds_somewhere[f] || times_first[f] > 0) continue;
        std::vector<std::string> by;
        for (int number : first_instead[f]) by.push_back(std::to_string(number));
        note(frame_places_[f], say(kf_shadowed, {std::to_string(f + 1), join(by, ", ")}));
      }
    }
    if (warnings_ > kMaxWarnings) {
      warning(std::nullopt, say(kf_more_warnings, {std::to_string(warnings_ - kMaxWarnings)}));
    }
  }

  // --- the whole ---

  bool has_advice(std::size_t attribute, ValueIndex value) const {
    return advice_lines_.contains({attribute, value});
  }

  // What no single clause shows: a question or a conclusion missing, a question without
  // answers, and a value that the result screen would show without a text.
  void check_whole() {
    const auto questions = std::count_if(declared_.begin(), declared_.end(),
                                         [](const Declared& d) { return !d.conclusion; });
    if (questions == 0) error(std::nullopt, say(kf_no_question));
    if (questions == static_cast<std::ptrdiff_t>(declared_.size())) {
      error(std::nullopt, say(kf_no_conclusion));
    }
    for (std::size_t i = 0; i < declared_.size(); ++i) {
      const Declared& d = declared_[i];
      if (!d.conclusion && d.attribute.values.empty()) {
        error(d.place, say(kf_no_answers, {d.attribute.name}));
      }
    }
    std::vector<std::vector<bool>> reported(declared_.size());
    for (std::size_t i = 0; i < declared_.size(); ++i) {
      reported[i].resize(declared_[i].attribute.values.size());
    }
    const auto need_advice = [&](std::size_t attribute, ValueIndex value, Place place) {
      if (has_advice(attribute, value) || reported[attribute][value]) return;
      reported[attribute][value] = true;
      const Attribute& a = declared_[attribute].attribute;
      error(place, say(kf_no_advice, {a.name, term_text(a.values[value].value.to_term())}));
    };
    std::vector<std::size_t> answer_seen(declared_.size(), 0);
    for (const auto& [attribute, place] : answer_places_) {
      need_advice(attribute, answer_seen[attribute]++, place);
    }
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      need_advice(frames_[i].conclusion, frames_[i].value, frame_places_[i]);
    }
  }

  // The knowledge in its own indices: the questions first, then the conclusions, each in
  // the order declared.
  Knowledge build() {
    std::vector<AttributeIndex> index(declared_.size());
    std::vector<Attribute> attributes;
    std::size_t question_count = 0;
    for (int conclusions = 0; conclusions < 2; ++conclusions) {
      for (std::size_t i = 0; i < declared_.size(); ++i) {
        if (declared_[i].conclusion != (conclusions == 1)) continue;
        index[i] = attributes.size();
        attributes.push_back(std::move(declared_[i].attribute));
        final_places_.push_back(declared_[i].place);
      }
      if (conclusions == 0) question_count = attributes.size();
    }
    for (Frame& frame : frames_) {
      frame.conclusion = index[frame.conclusion];
      for (Condition& condition : frame.conditions)
        condition.attribute = index[condition.attribute];
    }
    for (Advice& advice : advice_) advice.attribute = index[advice.attribute];
    return {std::move(attributes), question_count, std::move(frames_), std::move(advice_)};
  }

  TextLines lines_;
  std::string_view file_name_;
  KnowledgeReadOptions options_;
  NoOutput output_;
  std::string messages_;
  std::size_t errors_ = 0;
  std::size_t warnings_ = 0;
  std::uint32_t next_variable_ = 0;

  // The clause being interpreted: its tokens, how far place_of has looked, its first token.
  const std::vector<Token>* tokens_ = nullptr;
  std::size_t cursor_ = 0;
  Place clause_place_;

  std::vector<Declared> declared_;
  std::vector<std::pair<std::size_t, Place>> answer_places_;  // each answer clause, in order
  std::vector<Frame> frames_;                                 // attributes by declared_ index
  std::vector<Place> frame_places_;
  std::vector<Advice> advice_;
  std::vector<Place> advice_places_;
  std::vector<Place> final_places_;  // each attribute's declaration, by its index in the knowledge
  std::map<std::pair<std::size_t, ValueIndex>, std::size_t> advice_lines_;
  std::map<std::pair<std::size_t, ValueIndex>, std::size_t> short_lines_;
  std::map<std::pair<std::size_t, ValueIndex>, std::size_t> label_lines_;
};

}  // namespace

std::string message_text(Word word, std::initializer_list<std::string_view> names,
                         Language language) {
  // A message's English twin is the word after it (vocabulary.h).
  if (language != Language::kJapanese) word = static_cast<Word>(static_cast<std::size_t>(word) + 1);
  std::string said(sjis_text(word));
  std::size_t n = 1;
  for (std::string_view name : names) {
    // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict for "{" + string.
    std::string mark = "{";
    mark.append(std::to_string(n++)).append("}");
    for (std::size_t at = said.find(mark); at != std::string::npos;
         at = said.find(mark, at + name.size())) {
      said.replace(at, mark.size(), name);
    }
  }
  return said;
}

std::string knowledge_message(std::string_view file_name, const std::optional<MessageLine>& line,
                              bool warning, std::string_view text, Language language) {
  // The first line as a terminal shows it safely: a control character in the file's name or
  // in a name the text quotes (a quoted word may hold a line end or an escape) shows as '?',
  // so that the line stays one line and no sequence reaches the terminal live.
  std::string out;
  const auto append_shown = [&out](std::string_view part) {
    for (char c : part) out += is_control(static_cast<std::uint8_t>(c)) || c == '\t' ? '?' : c;
  };
  append_shown(file_name);
  if (line) {
    out.append(":")
        .append(std::to_string(line->number))
        .append(":")
        .append(std::to_string(characters(line->text.substr(0, line->byte)) + 1));
  }
  out.append(": ").append(message_text(warning ? kf_warning : kf_error, {}, language)).append(": ");
  append_shown(text);
  out += '\n';
  if (line) {
    // The line as it is, or of a long line the part around the place, except that a control
    // character shows as '?', so that none reaches a terminal live; the mark stands under the
    // place, a tab kept as a tab.
    const std::string_view whole = line->text;
    const std::size_t place = std::min(line->byte, whole.size());
    std::size_t begin = 0;
    std::size_t end = whole.size();
    if (whole.size() > kMaxShownLineBytes) {
      // The first character boundary from the wanted start, the last one to the wanted end.
      const std::size_t wanted = place > kShownBeforePlace ? place - kShownBeforePlace : 0;
      end = 0;
      for (std::size_t i = 0; i < whole.size();) {
        const bool pair = is_lead_byte(static_cast<std::uint8_t>(whole[i])) && i + 1 < whole.size();
        const std::size_t next = i + (pair ? 2 : 1);
        if (i < wanted) begin = next;
        if (next <= wanted + kMaxShownLineBytes) end = next;
        i = next;
      }
      begin = std::min(begin, place);
    }
    const std::string_view shown = whole.substr(begin, end - begin);
    if (begin > 0) out += "...";
    for (char c : shown) out += is_control(static_cast<std::uint8_t>(c)) ? '?' : c;
    if (end < whole.size()) out += "...";
    out += '\n';
    if (begin > 0) out += "   ";
    for (std::size_t i = begin; i < place; ++i) out += whole[i] == '\t' ? '\t' : ' ';
    out += "^\n";
  }
  return out;
}

KnowledgeReading read_knowledge(std::string_view sjis, std::string_view file_name,
                                const KnowledgeReadOptions& options) {
  return Reader(sjis, file_name, options).read(sjis);
}

}  // namespace bpconsult
