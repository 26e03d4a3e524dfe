#pragma once
// Application services: open a web address in the system browser, quit.
#include <functional>
#include <string>

namespace bg {

// The application's settings, the only ones outside content: the two web
// pages the main menu opens. The defaults stand unless the content
// directory's settings.json gives others (see content/FORMAT.md).
struct AppSettings {
  // Placeholders on a reserved domain until the game has pages of its own.
  std::string storePage = "https://www.example.com/busgame/store";  // "Rate": the app's store page
  std::string makerPage = "https://www.example.com/busgame/";       // "More": the maker's page
  bool operator==(const AppSettings&) const = default;
};

class AppServices {
 public:
  static AppServices& instance();
  // Only http:// and https:// addresses (scheme in any case, a host, no spaces
  // or control characters) are opened, handed as one argument to the system's
  // opener (xdg-open) with no shell in between; the game does not wait for it.
  // Anything else is refused with a warning line. An accepted address is traced
  // ("url") and reported to onOpenURL; headless runs (launchBrowser false) stop
  // there. Returns whether it was accepted.
  bool OpenURL(const std::string& url);
  // Asks the application to quit at the end of the frame: sets quitRequested,
  // traces "quit" and calls onQuit.
  void Quit();
  bool quitRequested() const { return quit_; }
  // Set when content is installed; read by the game where it opens a page.
  AppSettings settings;
  // Headless runs set this so nothing is launched.
  bool launchBrowser = true;
  // Called on every accepted address and on quit (the trace hooks).
  std::function<void(const std::string&)> onOpenURL;
  std::function<void()> onQuit;

 private:
  bool quit_ = false;
};

}  // namespace bg
