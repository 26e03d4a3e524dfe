#include "imgui_layer.h"

#include <filesystem>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "game_window.h"

namespace bg::window {

namespace {

// ImGui's built-in font is small on a game screen; DejaVu Sans is on most
// desktops, and the built-in font stands in where it is not.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 20;

void loadFont(ImGuiIO& io) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(kFontFile, ec) && io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels)) return;
  ImFontConfig config;
  config.SizePixels = kFontPixels;
  io.Fonts->AddFontDefault(&config);
}

}  // namespace

ImGuiLayer::ImGuiLayer(GameWindow& window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the panels' places come from the scene, not from a file
  io.LogFilename = nullptr;
  loadFont(io);
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window.sdl(), window.context());
  ImGui_ImplOpenGL3_Init("#version 330 core");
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
