// SPDX-License-Identifier: MIT
// How the knowledge's values and the frames' numbers are written: the one home of these forms
// for the screens, the listings and the traces, so that an answer or a frame reads the same
// wherever it appears.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/knowledge.h"
#include "console/term/term.h"

namespace bpconsult {

// An answer as the user types it, without its period: low-medium, not low - medium. Two
// parts under an infix symbol operator are joined by it with no blanks; any other value is
// written as its term.
std::string typed_text(const Value& value);
// How this edition's own screens and listings write a value: its label when it has one,
// else as typed.
std::string shown_value(const AttributeValue& value);
// "attribute = value" as this edition's own screens and listings write it, the value as
// shown_value gives it.
std::string shown_pair(const Knowledge& knowledge, AttributeIndex attribute, ValueIndex value);
// A value as the screens write its term, an operator with a blank on each side:
// low - medium.
std::string written_text(const Value& value);
// A value in a condition's cell: the short form that the knowledge gives it, else as
// shown_value gives it.
std::string cell_text(const Attribute& attribute, ValueIndex value);
// A text as a knowledge file spells it: always in quotes.
std::string quoted_text(const std::string& text);
// A value as a knowledge file spells it so that it reads back: a word quoted where it must
// be; a compound of two plain words under an infix operator written between them with no
// blank (low-medium); any other compound in the canonical form functor(argument, ...).
std::string file_text(const Term& value);
// "attribute = value" with the value as typed.
std::string typed_pair(std::string_view attribute, const Value& value);

// A frame's number right-aligned in two columns ( 7, 12), so that the numbers of a column of
// frames line up.
std::string frame_number(int frame);
// The word for a frame before its number, unpadded.
std::string frame_name(int frame);
// The word for a frame before its number right-aligned in two columns.
std::string aligned_frame_name(int frame);
// The word for a frame before the numbers, separated; empty for no frame.
std::string frame_list(const std::vector<int>& frames);

}  // namespace bpconsult
