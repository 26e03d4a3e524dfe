#include "platform/app/services.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/app/browser_opener.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace bg {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Why an address must not be handed to the opener, or nothing when it may.
// Only web addresses pass: other schemes (javascript:, file:, ...) would make
// the opener run or show something local. Since a web address starts with its
// scheme, it can never start with '-' and be taken as an option.
std::optional<std::string> refusal(const std::string& url) {
  if (url.empty()) return "the address is empty";
  size_t schemeLength = 0;
  if (startsWithNoCase(url, "https://"))
    schemeLength = 8;
  else if (startsWithNoCase(url, "http://"))
    schemeLength = 7;
  else
    return "only http:// and https:// addresses are opened";
  if (url.size() == schemeLength) return "the address names no host";
  // A well-formed address never holds spaces or control characters; one that
  // does is not what a setting meant to say.
  for (unsigned char ch : url)
    if (ch <= 0x20 || ch == 0x7f) return "the address holds a space or control character";
  return std::nullopt;
}

// The address as it may be shown in a log line: control characters escaped.
std::string printable(const std::string& text) {
  std::string out;
  for (unsigned char ch : text) {
    if (ch < 0x20 || ch == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", ch);
      out += buf;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

}  // namespace

AppServices& AppServices::instance() {
  static AppServices services;
  return services;
}

bool AppServices::OpenURL(const std::string& url) {
  if (auto why = refusal(url)) {
    logLine("not opening web address \"" + printable(url) + "\": " + *why, LogKind::Warning);
    return false;
  }
  if (auto* t = engine().tracer()) t->emit("url", {{"url", url}});
  if (onOpenURL) onOpenURL(url);
  if (launchBrowser) {
    std::string error;
    if (!openInBrowser(url, error))
      logLine("could not open web address \"" + url + "\": " + error, LogKind::Warning);
  }
  return true;
}

void AppServices::Quit() {
  quit_ = true;
  if (auto* t = engine().tracer()) t->emit("quit");
  if (onQuit) onQuit();
}

}  // namespace bg
