/*
 * Loads three fonts from fixed paths into ImGui's atlas as one set: if a single file is missing,
 * the built-in font takes all three roles, so the screens never mix the two sources.
 */
#include "ui_fonts.h"

#include <filesystem>
#include <string>

#include <imgui.h>

#include "platform/core/log.h"

namespace bg::window {

namespace {

// DejaVu from Debian's fonts-dejavu-core (scripts/install-deps installs it).
constexpr const char* kTextFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Rasterised at these sizes and scaled down when drawn: sharp up to 1080p.
constexpr float kTextPixels = 40, kHugePixels = 112;

ImFont* load(ImGuiIO& io, const char* file, float pixels) {
  // With an error code the check does not throw, so an unreadable path simply counts as a missing
  // font.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  return io.Fonts->AddFontFromFileTTF(file, pixels);
}

}  // namespace

UiFonts loadUiFonts(ImGuiIO& io) {
  UiFonts f;
  f.text = load(io, kTextFont, kTextPixels);
  f.bold = load(io, kBoldFont, kTextPixels);
  f.huge = load(io, kBoldFont, kHugePixels);
  f.fromFontPackage = f.text && f.bold && f.huge;
  if (!f.fromFontPackage) {
    logLine(std::string("no game font (") + kTextFont + "): drawing with ImGui's own", LogKind::Warning);
    // Clearing also frees any of the three that did load, so all three pointers must be set again
    // below.
    io.Fonts->Clear();
    ImFontConfig config;
    config.SizePixels = kTextPixels;
    f.text = f.bold = f.huge = io.Fonts->AddFontDefault(&config);
  }
  return f;
}

}  // namespace bg::window
