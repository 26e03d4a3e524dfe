#include "imgui_layer.h"

#include <filesystem>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "game_window.h"
#include "gl.h"
#include "platform/core/log.h"

namespace bg::window {

namespace {

// DejaVu from Debian's fonts-dejavu-core (scripts/install-deps installs it).
constexpr const char* kTextFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Rasterised at these sizes and scaled down when drawn: sharp up to 1080p.
constexpr float kTextPixels = 40, kHugePixels = 112;

ImFont* load(ImGuiIO& io, const char* file, float pixels) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  return io.Fonts->AddFontFromFileTTF(file, pixels);
}

UiFonts loadFonts(ImGuiIO& io) {
  UiFonts f;
  f.text = load(io, kTextFont, kTextPixels);
  f.bold = load(io, kBoldFont, kTextPixels);
  f.huge = load(io, kBoldFont, kHugePixels);
  f.fromFontPackage = f.text && f.bold && f.huge;
  if (!f.fromFontPackage) {
    logLine(std::string("no game font (") + kTextFont + "): drawing with ImGui's own", LogKind::Warning);
    io.Fonts->Clear();
    ImFontConfig config;
    config.SizePixels = kTextPixels;
    f.text = f.bold = f.huge = io.Fonts->AddFontDefault(&config);
  }
  return f;
}

}  // namespace

ImGuiLayer::ImGuiLayer(GameWindow& window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the screens are laid out from the scene, not from a file
  io.LogFilename = nullptr;
  fonts_ = loadFonts(io);
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window.sdl(), window.context());
  ImGui_ImplOpenGL3_Init(gl::kGlslVersion);
}

ImGuiLayer::~ImGuiLayer() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void ImGuiLayer::processEvent(const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); }

void ImGuiLayer::beginFrame() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void ImGuiLayer::endFrame() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace bg::window
