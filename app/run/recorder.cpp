#include "recorder.h"

#include <cerrno>
#include <cstring>

#include "platform/ui/ui.h"
#include "platform/vehicle/bus_vehicle.h"

namespace bg {

namespace {

bool sameInputs(const vehicle::DriveInputs& a, const vehicle::DriveInputs& b) {
  return a.throttle == b.throttle && a.brake == b.brake && a.steer == b.steer && a.handbrake == b.handbrake;
}

// Floats printed so that they read back to the same float.
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

std::string quotedWord(const std::string& text) {
  if (text.find_first_of(" \t\"\\") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::unique_ptr<Recorder> Recorder::open(Engine& engine, const std::filesystem::path& file, const std::string& replayHint,
                                         std::string& error) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    error = "cannot write the recording to " + file.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<Recorder> r(new Recorder(engine, f));
  std::fprintf(f, "# Recorded play. Replay: %s\n", replayHint.c_str());
  return r;
}

Recorder::Recorder(Engine& engine, std::FILE* out) : engine_(engine), out_(out) {
  start_.owner = this;
  Button::onPressed = [this](Button& b, bool nested) { pressed(b, nested); };
}

Recorder::~Recorder() {
  Button::onPressed = nullptr;
  if (out_) std::fclose(out_);
}

std::string Recorder::objectPath(const GameObject& o) {
  std::vector<const GameObject*> chain;
  for (const GameObject* p = &o; p; p = p->parent().tryGet()) chain.insert(chain.begin(), p);
  std::string path;
  bool byIndex = false;
  for (size_t i = 0; i < chain.size(); ++i) {
    const GameObject* parent = i ? chain[i - 1] : nullptr;
    const std::vector<GameObject*>& siblings = parent ? parent->children() : o.engine().roots();
    int index = 0;
    bool shared = false;
    for (const GameObject* s : siblings) {
      if (s == chain[i]) break;
      shared = shared || s->name() == chain[i]->name();
      ++index;
    }
    // A scene root has no index form: its name it is.
    byIndex = byIndex || (shared && parent);
    path += byIndex ? "/#" + std::to_string(index) : "/" + chain[i]->name();
  }
  return quotedWord(path);
}

void Recorder::write(const std::string& action) {
  const Time& t = engine_.time();
  if (t.frameCount != lastFrame_) {
    // Half a frame early, so the replay's first frame at or after it is this one.
    const double at = t.unscaledTime - 0.5 * t.unscaledDeltaTime;
    std::fprintf(out_, "at %.6f %s\n", at < 0 ? 0.0 : at, action.c_str());
    lastFrame_ = t.frameCount;
  } else {
    std::fprintf(out_, "after 0 %s\n", action.c_str());
  }
}

void Recorder::pressed(Button& b, bool nested) {
  // Presses the game makes itself (a countdown pressing the engine button)
  // happen outside the input step, or inside another press: they replay by
  // themselves.
  if (!open_ || nested) return;
  write(b.onClick.function == "ToggleEngine" ? "engine" : "press " + objectPath(b.gameObject()));
}

void Recorder::sceneLoaded() {
  // A new scene's bus holds no inputs yet.
  bus_ = {};
  held_ = {};
}

void Recorder::input() {
  open_ = false;
  BusVehicle* bus = BusVehicle::current();
  if (!bus) return;
  if (bus_.tryGet() != bus) {
    bus_ = Ref<Component>(bus->handle());
    held_ = {};
  }
  const vehicle::DriveInputs& now = bus->inputs();
  if (sameInputs(now, held_)) return;
  held_ = now;
  std::string line = "drive " + number(now.throttle) + " " + number(now.brake) + " " + number(now.steer);
  if (now.handbrake != 0) line += " " + number(now.handbrake);
  write(line);
}

bool Recorder::finish(std::string& error) {
  if (!out_) return true;
  Button::onPressed = nullptr;
  lastFrame_ = 0;  // the end gets a time of its own
  if (engine_.time().frameCount > 0) write("end");
  const bool ok = std::ferror(out_) == 0;
  const bool closed = std::fclose(out_) == 0;
  out_ = nullptr;
  if (!ok || !closed) error = std::string("the recording could not be written completely: ") + std::strerror(errno);
  return ok && closed;
}

}  // namespace bg
