#pragma once
// Small POSIX file operations for files that must survive a crash: whole-file
// reads, atomic replacement and moving a file aside without overwriting.
// Each reports a failure as a one-line message naming the path and the cause.
#include <filesystem>
#include <string>

namespace bg {

enum class ReadResult { Ok, Missing, NotRegular, TooLarge, Failed };

// Reads the whole file into `contents`, following symbolic links. Only a
// regular file is read, and at most `maxBytes` of it: a FIFO, a device or a
// directory is NotRegular (without blocking on a FIFO and without reading a
// byte), a longer file TooLarge. Missing means there is no file by that name;
// Failed is a read error (permission, I/O, no descriptors or memory left).
// Every result but Ok and Missing sets `error` to a line naming the path.
ReadResult readWholeFile(const std::filesystem::path& file, std::string& contents,
                         std::string& error, std::size_t maxBytes);

// What a file is, for messages: "a directory", "a FIFO", "a device", ...
std::string describeFileType(unsigned mode);

// Replaces `file` with `contents` so that at every moment the name holds either
// the old or the complete new contents: writes `temporary` (same directory;
// whatever is there is replaced), fsyncs it, renames it over `file` and fsyncs
// the directory. Returns false with `error` set; the old file is then intact.
bool replaceFileAtomically(const std::filesystem::path& file,
                           const std::filesystem::path& temporary,
                           const std::string& contents, std::string& error);

// Renames `file` to "<file><suffix>N" for the first N from 1 whose name is not
// taken; an existing file is never replaced. Returns false with `error` set.
bool moveAsideWithoutOverwrite(const std::filesystem::path& file, const std::string& suffix,
                               std::filesystem::path& movedTo, std::string& error);

}  // namespace bg
