// The content reader builds the very document nlohmann's parser builds (value
// kinds, number types, bits of every double, key order), and refuses what
// nlohmann refuses, at the line and column of the fault.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "platform/content/loader.h"
#include "platform/content/source.h"

namespace bg::content {
namespace {

// Empty when equal, else the JSON pointer of the first difference.
std::string difference(const Json& a, const Json& b, const std::string& at = "") {
  if (a.type() != b.type()) return at.empty() ? "/" : at;
  switch (a.type()) {
    case Json::value_t::object: {
      if (a.size() != b.size()) return at + " (sizes)";
      for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia.key() != ib.key()) return at + "/" + ia.key() + " (keys)";
        if (auto d = difference(ia.value(), ib.value(), at + "/" + ia.key()); !d.empty()) return d;
      }
      return "";
    }
    case Json::value_t::array:
      if (a.size() != b.size()) return at + " (sizes)";
      for (size_t i = 0; i < a.size(); ++i)
        if (auto d = difference(a[i], b[i], at + "/" + std::to_string(i)); !d.empty()) return d;
      return "";
    case Json::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0 ? "" : at + " (" + std::to_string(x) + ")";
    }
    default: return a == b ? "" : at;
  }
}

// Parses `text` with our reader and with nlohmann's; the two must agree.
void expectSameDocument(const std::string& text, const std::string& label) {
  SourceFile ours;
  ours.name = label;
  parseJsonText(text, ours);
  SourceFile theirs;
  {
    ArenaScope scope(&theirs.arena);
    theirs.doc = Json::parse(text);
  }
  EXPECT_EQ(difference(ours.doc, theirs.doc), "") << label;
}

TEST(JsonReader, BuildsNlohmannsDocumentForEveryContentFile) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(BUSGAME_CONTENT_DIR)) {
    if (e.path().extension() != ".json") continue;
    const std::string text = readContentText(e.path(), e.path().string());
    expectSameDocument(text, e.path().string());
    ++files;
  }
  EXPECT_GT(files, 10);
}

TEST(JsonReader, TypesValuesAsNlohmannDoes) {
  const char* cases[] = {
      R"([0, -0, 5, -5, 4294967295, 4294967296, -2147483649, 9223372036854775807, -9223372036854775808])",
      R"([18446744073709551615, 18446744073709551616, -9223372036854775809, 123456789012345678901234567890])",
      R"([0.0, -0.0, 1e5, 1E+5, 2.5e-3, 1e-400, 4.9e-324, 2.2250738585072011e-308, 1.7976931348623157e308])",
      R"([0e400, -0.00E+999, 1, 0e309, "0e999"])",
      R"([0.1, 0.30000000000000004, 3.141592653589793238462643383279, 100000000000000000000000000000.5])",
      R"({"b": 1, "a": {"z": [], "y": {}}, "": null, "t": true, "f": false})",
      R"(["\u00e9\u0000x", "\ud83d\ude00", "tab\tnl\nq\"bs\\sl\/", "é€😀"])",
      "\xEF\xBB\xBF{\"bom\": 1}",
      " \t\r\n[1]\n ",
  };
  for (const char* text : cases) expectSameDocument(text, text);
}

TEST(JsonReader, ReadsRandomNumbersToTheBitsNlohmannReads) {
  std::mt19937_64 random(11);
  std::string text = "[";
  for (int i = 0; i < 20000; ++i) {
    if (i) text += ',';
    const uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) d = 1.5;
    char buf[64];
    // Shortest, long and truncated spellings: the near-halfway cases are where readers part.
    std::snprintf(buf, sizeof buf, i % 3 == 0 ? "%.17g" : (i % 3 == 1 ? "%.25g" : "%.9g"), d);
    text += buf;
  }
  text += "]";
  expectSameDocument(text, "random numbers");
}

// Plain decimals with up to 15 digits before the point and 23 after it (the
// reader reads those of at most 15 digits, 22 after the point, its own quick
// way, and the rest the long way), with signs and leading zeros after the point.
TEST(JsonReader, ReadsPlainDecimalsToTheBitsNlohmannReads) {
  std::mt19937_64 random(12);
  std::string text = "[0.0,-0.0,0.5,-0.000,9007199254740993.0,0.1000000000000000055511151231257827,123456789012345.6";
  for (int i = 0; i < 20000; ++i) {
    const int before = static_cast<int>(random() % 16), after = static_cast<int>(random() % 24);
    std::string number = random() % 2 ? ",-" : ",";
    if (before == 0) number += '0';
    for (int d = 0; d < before; ++d) number += static_cast<char>(d == 0 ? '1' + random() % 9 : '0' + random() % 10);
    number += '.';
    if (after == 0) number += '0';
    for (int d = 0; d < after; ++d) number += static_cast<char>('0' + random() % 10);
    text += number;
  }
  text += "]";
  expectSameDocument(text, "plain decimals");
}

struct BadText {
  const char* text;
  const char* where;
  const char* reason;  // part of the reason
};

TEST(JsonReader, RefusesAtTheLineAndColumnOfTheFault) {
  const BadText cases[] = {
      {"", "line 1, column 1", "holds no value"},
      {"{\"a\": 1} x", "line 1, column 10", "text after the end"},
      {"{\"a\": 1,}", "line 1, column 9", "expected a key"},
      {"{\"a\" 1}", "line 1, column 6", "expected ':'"},
      {"[1 2]", "line 1, column 4", "expected ',' or ']'"},
      {"{\"a\": 1 \"b\": 2}", "line 1, column 9", "expected ',' or '}'"},
      {"[\n tru]", "line 2, column 2", "expected a value: found 'tru'"},
      {"[\"abc", "line 1, column 6", "missing closing quote"},
      {"[\"a\tb\"]", "line 1, column 4", "control character U+0009"},
      {"[\"\\x\"]", "line 1, column 3", "unknown escape"},
      {"[\"\\u12g4\"]", "line 1, column 3", "four hex digits"},
      {"[\"\\ud800x\"]", "line 1, column 3", "U+D800..U+DBFF"},
      {"[\"\\udc00\"]", "line 1, column 9", "must follow"},
      {"[\"\xC0\x80\"]", "line 1, column 3", "ill-formed UTF-8"},
      {"[\"ab\xF0", "line 1, column 5", "ill-formed UTF-8"},  // a lead byte cut off by the end
      {"[1.]", "line 1, column 4", "after '.'"},
      {"[1e]", "line 1, column 4", "exponent"},
      {"[-0E744-0E744]", "line 1, column 8", "expected ',' or ']'"},
      {"[1,\n 2]\x00x", "line 2, column 4", "NUL byte"},
      {"\xEF\xBB\xBF[1,]", "line 1, column 7", "expected a value"},
  };
  for (const BadText& c : cases) {
    SourceFile f;
    f.name = "t.json";
    const std::string text(c.text, std::strlen(c.text) + (std::strstr(c.reason, "NUL") ? 2 : 0));
    try {
      parseJsonText(text, f);
      ADD_FAILURE() << "parsed: " << c.text;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.where(), c.where) << c.text << " -> " << e.what();
      EXPECT_NE(e.reason().find("does not parse: "), std::string::npos) << e.what();
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << c.text << " -> " << e.what();
    }
  }
}

}  // namespace
}  // namespace bg::content
