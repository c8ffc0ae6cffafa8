// SPDX-License-Identifier: MIT
// Syntax errors of the answer reader and the report written for them: the message, CR LF,
// and an echo line of the answer's tokens with the faulty one between "<<" and ">>".
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "console/reader/syntax_error_number.h"
#include "console/reader/tokenizer.h"

namespace bpconsult {

struct SyntaxError {
  // Error 1 at the first token until the parser finds another.
  SyntaxErrorNumber number = SyntaxErrorNumber::kOperatorUse;
  std::size_t token = 0;  // index of the token at which the error was found
};

// A word as its name, in single quotes unless it reads back without them; either way it
// reads back as that word.
std::string word_text(const std::string& name);

// The text of a token in the echo line.
std::string echo_text(const Token& token);

// The message of the error and CR LF.
std::string syntax_error_message(SyntaxErrorNumber number);

// For each token a blank and its text, the token at `marked` between "<<" and ">>", then a
// blank and CR LF. The end token is never marked: an error found there lies past it.
std::string syntax_error_echo(std::span<const Token> tokens, std::size_t marked);

// The whole report: the message line and the echo line. An error found while forming a
// token writes the message line before the rest of the answer is skipped and the echo line
// after it, so the reader writes those two pieces itself.
std::string syntax_error_report(const SyntaxError& error, std::span<const Token> tokens);

}  // namespace bpconsult
