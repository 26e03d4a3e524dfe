#include "platform/store/store.h"

#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/atomic_file.h"
#include "platform/store/store_format.h"

namespace bg {
namespace {

const char* const kFileName = "progress.json";
const char* const kTemporarySuffix = ".tmp";
const char* const kAsideSuffix = ".corrupt-";

void warn(const std::string& line) { logLine(line, LogKind::Warning); }

}  // namespace

Store::Store(std::filesystem::path dir) : dir_(std::move(dir)), file_(dir_ / kFileName) {
  load();
}

Store::~Store() {
  try {
    FlushIfDirty();
  } catch (const std::exception& e) {
    // Only an allocation failure or a throwing log sink gets here; the quit
    // must go on, but not without a word.
    try {
      warn("progress could not be saved on quit: " + std::string(e.what()));
    } catch (...) {
    }
  } catch (...) {
  }
}

bool Store::HasKey(const std::string& key) const { return entries_.count(key) != 0; }

int32_t Store::GetInt(const std::string& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? 0 : it->second;
}

void Store::SetInt(const std::string& key, int32_t value) {
  entries_[key] = value;
  dirty_ = true;
  if (onWrite) onWrite(key, value);
}

void Store::Save() { flush(); }

void Store::FlushIfDirty() {
  if (dirty_) flush();
}

void Store::load() {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) {
    reportFailure("cannot create the data directory " + dir_.string() + ": " + ec.message() +
                  "; progress is kept in memory until it can be saved");
    return;
  }
  std::string text, reason;
  switch (readWholeFile(file_, text, reason)) {
    case ReadResult::Missing:
      return;  // a fresh install
    case ReadResult::Failed:
      break;
    case ReadResult::Ok: {
      ParsedProgress parsed = parseProgress(text);
      if (parsed.error.empty()) {
        entries_ = std::move(parsed.entries);
        return;
      }
      reason = std::move(parsed.error);
      break;
    }
  }
  std::string moveError;
  if (!moveUnusableFileAside(reason, moveError)) {
    // Keep the file where it is and refuse to replace it until it can be
    // moved: every flush tries again.
    unusableFileInPlace_ = true;
    unusableReason_ = reason;
    reportFailure("progress file " + file_.string() + " is unusable (" + reason +
                  ") and could not be moved aside (" + moveError +
                  "); starting with empty progress, the file is left untouched");
  }
}

bool Store::moveUnusableFileAside(const std::string& reason, std::string& error) {
  std::filesystem::path movedTo;
  if (!moveAsideWithoutOverwrite(file_, kAsideSuffix, movedTo, error)) return false;
  warn("progress file " + file_.string() + " is unusable (" + reason + "); moved it to " +
       movedTo.string() + " and starting with empty progress");
  return true;
}

void Store::flush() {
  // Recreated here too, in case it could not be made at start or was removed.
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) {
    reportFailure("cannot save progress: cannot create the data directory " + dir_.string() +
                  ": " + ec.message());
    return;
  }
  if (unusableFileInPlace_) {
    std::string error;
    std::error_code statError;
    const bool gone = std::filesystem::symlink_status(file_, statError).type() ==
                      std::filesystem::file_type::not_found;
    // Removed by someone meanwhile: there is nothing left to keep safe.
    if (!gone && !moveUnusableFileAside(unusableReason_, error)) {
      reportFailure("cannot save progress without replacing the unusable " + file_.string() +
                    ": " + error);
      return;
    }
    unusableFileInPlace_ = false;
  }

  std::vector<std::string> skipped;
  const std::string text = formatProgress(entries_, &skipped);
  for (const std::string& key : skipped)
    warn("progress key " + key + " is not valid UTF-8 and cannot be saved");

  std::filesystem::path temporary = file_;
  temporary += kTemporarySuffix;
  std::string error;
  if (!replaceFileAtomically(file_, temporary, text, error)) {
    reportFailure("cannot save progress: " + error + "; will retry");
    return;
  }
  dirty_ = false;
  if (!lastFailure_.empty()) {
    warn("progress saved to " + file_.string() + " after the earlier failure");
    lastFailure_.clear();
  }
}

void Store::reportFailure(const std::string& message) {
  if (message == lastFailure_) return;
  warn(message);
  lastFailure_ = message;
}

}  // namespace bg
