#include "screenshot.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <stb_image_write.h>  // the writer itself is in Debian's libstb, which ImGui links

#include "gl.h"

namespace bg::window {

void saveScreenshot(const std::filesystem::path& file, int width, int height) {
  if (width <= 0 || height <= 0) throw std::runtime_error("cannot take a screenshot of an empty window");
  const size_t row = static_cast<size_t>(width) * 3;
  // Read as RGBA, the one format every OpenGL and WebGL reads back.
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * 4 * static_cast<size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows run bottom-up, a PNG's top-down.
  std::vector<unsigned char> flipped(row * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const unsigned char* from = pixels.data() + static_cast<size_t>(width) * 4 * static_cast<size_t>(height - 1 - y);
    unsigned char* to = flipped.data() + row * static_cast<size_t>(y);
    for (int x = 0; x < width; ++x) std::copy_n(from + 4 * x, 3, to + 3 * x);
  }
  if (!stbi_write_png(file.c_str(), width, height, 3, flipped.data(), static_cast<int>(row)))
    throw std::runtime_error("cannot write the screenshot " + file.string());
}

}  // namespace bg::window
