// Fuzzes the content reader against nlohmann's parser, which it stands in
// for: whatever nlohmann reads, the reader must read to the same document
// (value kinds, number types, the bits of every double, key order), and
// whatever nlohmann refuses, the reader must refuse with a LoadError. The
// reader refuses more on purpose: a repeated key, values nested deeper than
// its bound, and a NUL byte (where nlohmann ends the file silently).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/content/loader.h"
#include "platform/content/source.h"

namespace {

using bg::content::Json;

bool same(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Json::value_t::object: {
      if (a.size() != b.size()) return false;
      for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia.key() != ib.key() || !same(ia.value(), ib.value())) return false;
      return true;
    }
    case Json::value_t::array:
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
      return true;
    case Json::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default: return a == b;
  }
}

[[noreturn]] void fault(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "%s %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  bg::content::SourceFile ours;
  ours.name = "fuzz.json";
  std::string refused;
  try {
    bg::content::parseJsonText(text, ours);
  } catch (const bg::LoadError& e) {
    refused = e.what();
  }
  bg::content::SourceFile theirs;
  bool theyRead = true;
  {
    bg::content::ArenaScope scope(&theirs.arena);
    try {
      theirs.doc = Json::parse(text);
    } catch (const nlohmann::json::exception&) {
      theyRead = false;
    }
  }
  if (refused.empty() && !theyRead) fault("read what nlohmann refuses");
  if (!refused.empty() && theyRead) {
    for (const char* onPurpose : {"appears twice", "nested deeper", "NUL byte"})
      if (refused.find(onPurpose) != std::string::npos) return 0;
    fault("refused what nlohmann reads:", refused);
  }
  if (refused.empty() && !same(ours.doc, theirs.doc)) fault("read another document than nlohmann");
  return 0;
}
