// SPDX-License-Identifier: MIT
// The knowledge reader on any file: the first byte chooses the options (bit 0 the
// explanation screen's limits, bit 1 English messages), the rest is the file, its character
// set decided as for --knowledge-file. A file that is refused has at least one error, and
// every message is whole: its first line names the file and, unless it is about the whole
// file, the line and column; no control byte but LF and tab. A file that is read is written
// as terms again, and those terms read back as the same knowledge with no message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/knowledge_file.h"
#include "app/knowledge_reader.h"
#include "app/knowledge_terms.h"

namespace {

using namespace bpconsult;

[[noreturn]] void fail(const char* what, std::string_view messages) {
  std::fprintf(stderr, "%s\n%.*s\n", what, static_cast<int>(messages.size()), messages.data());
  std::abort();
}

bool digits_then(std::string_view& text, char end) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  if (n == 0 || n == text.size() || text[n] != end) return false;
  text.remove_prefix(n + 1);
  return true;
}

// The messages, one header line each followed by the line and its mark when it has a place.
void check_messages(std::string_view messages, Language language, bool refused) {
  const std::string error = message_text(Word::kf_error, {}, language);
  bool any_error = false;
  while (!messages.empty()) {
    const std::size_t end = messages.find('\n');
    if (end == std::string_view::npos) fail("a message without its line end", messages);
    std::string_view header = messages.substr(0, end);
    messages.remove_prefix(end + 1);
    if (!header.starts_with("fuzz")) fail("a message that does not name the file", header);
    header.remove_prefix(4);
    bool placed = false;
    if (header.size() > 1 && header[0] == ':' && header[1] >= '0' && header[1] <= '9') {
      header.remove_prefix(1);
      const bool line = digits_then(header, ':');
      if (!line || !digits_then(header, ':')) fail("no line and column", header);
      placed = true;
    }
    // "fuzz:LINE:COLUMN: kind" or "fuzz: kind"
    if (!header.starts_with(placed ? " " : ": ")) fail("no kind", header);
    header.remove_prefix(placed ? 1 : 2);
    any_error = any_error || header.starts_with(error);
    for (char c : header) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) fail("a control byte", header);
    }
    if (!placed) continue;
    for (int line = 0; line < 2; ++line) {
      const std::size_t next = messages.find('\n');
      if (next == std::string_view::npos) fail("a message without its line and mark", messages);
      for (char c : messages.substr(0, next)) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F)
          fail("a control byte in the line", messages);
      }
      messages.remove_prefix(next + 1);
    }
  }
  if (refused && !any_error) fail("refused without an error", messages);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const KnowledgeReadOptions options{
      .language = (data[0] & 2) != 0 ? Language::kEnglish : Language::kJapanese,
      .explain = (data[0] & 1) != 0};
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const KnowledgeText text = knowledge_text(bytes, "fuzz", options.language);
  if (!text.messages.empty()) {
    check_messages(text.messages, options.language, true);
    return 0;
  }
  const KnowledgeReading reading = read_knowledge(text.sjis, "fuzz", options);
  check_messages(reading.messages, options.language, !reading.knowledge);
  if (!reading.knowledge) return 0;
  const std::string terms = knowledge_terms(*reading.knowledge);
  const KnowledgeReading again = read_knowledge(terms, "fuzz", {.language = options.language});
  if (!again.knowledge) fail("the terms of a knowledge do not read back", again.messages + terms);
  if (!(*again.knowledge == *reading.knowledge))
    fail("the terms read back as another knowledge", terms);
  return 0;
}
