/*
 * Cuts a line into words in one pass from left to right: skip blanks, stop at a comment, then read
 * one quoted or bare word and note its span, so that a caller can find it again in the line.
 */
#include "script_lexer.h"

#include <cctype>

namespace bg::script {

namespace {
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
}  // namespace

std::vector<Token> tokenizeLine(std::string_view line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    if (i >= line.size()) break;
    // After a word "#2" is kept, while "#x" or a lone "#" ends the line; at the start even "#2"
    // does.
    if (line[i] == '#' && (out.empty() || i + 1 >= line.size() || !digit(line[i + 1]))) break;
    Token t;
    t.begin = i;
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash before another character stays in the text.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          t.text += line[i++];
          continue;
        }
        t.text += c;
      }
      if (!closed) throw LexError("a quoted text has no closing \"");
      if (i < line.size() && !blank(line[i]))
        throw LexError("a quoted text must be followed by a blank");
    } else {
      while (i < line.size() && !blank(line[i])) t.text += line[i++];
    }
    t.end = i;
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace bg::script
