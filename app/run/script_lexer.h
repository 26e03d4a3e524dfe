#pragma once
// Splits one script line into words. Words are separated by blanks; a word in
// double quotes may hold blanks (\" and \\ inside it stand for " and \). A line
// whose first non-blank character is '#' is a comment, and so is everything
// from a word that begins with '#' not followed by a digit ("#2" stays a word,
// as in `expect scene #2`; a '#' inside a word, as in "/Pump/#1", is part of it).
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bg::script {

struct Token {
  std::string text;     // unquoted
  bool quoted = false;  // written in double quotes
  size_t begin = 0;     // [begin, end) in the line, quotes included
  size_t end = 0;
};

// Thrown for an unterminated quoted word; the message is the reason.
class LexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<Token> tokenizeLine(std::string_view line);

}  // namespace bg::script
