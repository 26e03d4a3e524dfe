#pragma once
// Saves what the current framebuffer shows as a PNG file.
#include <filesystem>

namespace bg::window {

// Reads the back buffer of width x height pixels (call after drawing, before
// the swap) and writes it, top row first. Throws std::runtime_error naming the
// file when it cannot be written.
void saveScreenshot(const std::filesystem::path& file, int width, int height);

}  // namespace bg::window
