#pragma once
// `--record FILE`: writes what the player did as a scenario script that
// `busgame run --script FILE` replays to the same result with the same start
// options, seed and frame rate. What the player did is what happened in the
// frame's input step, where a person's clicks land (and a script's or the
// bot's): every button press that went through (the engine button as
// `engine`), and the bus's held inputs whenever they changed (`drive`). Each
// frame's first line is `at T` with T half a frame before that frame's real
// time, so the replay acts on the same frame; the lines after it in the frame
// are `after 0`. The last line ends the replay on the session's last frame.
//
// The recorder is two systems: start() is added before every other input
// system and opens the input step; the Recorder itself is added after them
// and closes it (reading the bus's inputs then).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/vehicle/drive_model.h"

namespace bg {

class Button;

class Recorder : public System {
 public:
  // Opens FILE and writes the header (how to replay). Returns nullptr with
  // `error` set when the file cannot be written.
  static std::unique_ptr<Recorder> open(Engine& engine, const std::filesystem::path& file, const std::string& replayHint,
                                        std::string& error);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The system that opens the input step (add it first).
  System& start() { return start_; }
  // Closes the input step: records the bus's inputs when they changed.
  void input() override;
  void sceneLoaded() override;
  // Writes the final `end` line and closes the file; false when the file
  // could not be written completely (`error` says why).
  bool finish(std::string& error);

  // The path a script names the object by: its names from the scene root,
  // switching to child indices (`/#i`) from the first name a sibling before
  // it shares; in double quotes when it holds a blank.
  static std::string objectPath(const GameObject& o);

 private:
  struct Start : System {
    Recorder* owner = nullptr;
    void input() override { owner->open_ = true; }
  };
  Recorder(Engine& engine, std::FILE* out);
  void pressed(Button& b, bool nested);
  void write(const std::string& action);

  Engine& engine_;
  std::FILE* out_;
  Start start_;
  bool open_ = false;      // inside the input step
  uint64_t lastFrame_ = 0; // frame of the last line written
  Ref<Component> bus_;     // the bus whose inputs were last seen
  vehicle::DriveInputs held_;
};

}  // namespace bg
