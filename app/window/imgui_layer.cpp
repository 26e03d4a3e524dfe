/*
 * Runs Dear ImGui on the game window: events feed its input, beginFrame opens a frame, and
 * endFrame hands the finished draw data to UiRenderer instead of ImGui's OpenGL back end.
 */
#include "imgui_layer.h"

#include <filesystem>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "game_window.h"
#include "gl.h"
#include "platform/core/log.h"
#include "render/ui_renderer.h"

namespace bg::window {

ImGuiLayer::ImGuiLayer(GameWindow& window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the screens are laid out from the scene, not from a file
  io.LogFilename = nullptr;
  fonts_ = loadUiFonts(io);
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window.sdl(), window.context());
  ImGui_ImplOpenGL3_Init(gl::kGlslVersion);
  renderer_ = std::make_unique<UiRenderer>();
}

ImGuiLayer::~ImGuiLayer() {
  // Reset by hand because members are destroyed only after this body, when the ImGui context would
  // already be gone.
  renderer_.reset();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void ImGuiLayer::processEvent(const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); }

void ImGuiLayer::beginFrame() {
  ImGui_ImplOpenGL3_NewFrame();
  // Sets the display size and time step that ImGui::NewFrame reads, so it must come first.
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void ImGuiLayer::endFrame() {
  ImGui::Render();
  renderer_->draw(*ImGui::GetDrawData());
}

}  // namespace bg::window
