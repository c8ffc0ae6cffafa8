// SPDX-License-Identifier: MIT
// A knowledge file named on the command line (--knowledge-file FILE): its bytes read up to a
// limit, their character set decided, and the text read by the knowledge reader.
//
// The character set: a file that begins with the UTF-8 byte order mark, or whose bytes are
// all well-formed UTF-8, is UTF-8 and is converted to Shift-JIS (CP932) through glibc's
// iconv; any other file is Shift-JIS as it is. (Plain ASCII is both and reads the same
// either way; a Japanese Shift-JIS text is practically never well-formed UTF-8.)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/knowledge_reader.h"

namespace bpconsult {

// The exit code when the knowledge file has an error (or cannot be read): as a usage error.
inline constexpr int kExitCodeOnKnowledgeError = 2;

// A file larger than this is refused unread: 16 MiB, more than a hundred thousand frames.
inline constexpr std::size_t kMaxKnowledgeFileBytes = std::size_t{16} * 1024 * 1024;

// The file's bytes as Shift-JIS, with a message (Shift-JIS) for every character of a UTF-8
// file that has no Shift-JIS form; the text is only good when there is none.
struct KnowledgeText {
  std::string sjis;
  std::string messages;
};
[[nodiscard]] KnowledgeText knowledge_text(std::string_view bytes, std::string_view file_name,
                                           Language language);

// Reads the file at the path and the knowledge in it. A file that cannot be read or is over
// the limit gives one message naming the file and no knowledge.
[[nodiscard]] KnowledgeReading read_knowledge_file(const std::string& path,
                                                   const KnowledgeReadOptions& options);

}  // namespace bpconsult
