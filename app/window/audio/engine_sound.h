#pragma once
// The bus engine, synthesised: a throbbing low note whose pitch and loudness
// follow the bus's speed while the engine runs, rising out of silence when it
// starts and dying away when it stops. Runs on the audio thread.
namespace bg::window {

class EngineSound {
 public:
  explicit EngineSound(int rate) : rate_(rate) {}
  // Set from the main thread (under the device lock) once a frame.
  void set(bool running, float speedMetresPerSecond) {
    running_ = running;
    speed_ = speedMetresPerSecond < 0 ? -speedMetresPerSecond : speedMetresPerSecond;
  }
  // Adds `count` samples into `out`.
  void mix(float* out, int count);
  // The note's frequency at a speed (for the window's own checks).
  static float pitchAt(float speedMetresPerSecond);

 private:
  int rate_;
  bool running_ = false;
  float speed_ = 0;
  // Audio thread only.
  float level_ = 0, pitch_ = 0;
  double phase_ = 0, wobble_ = 0;
  unsigned noise_ = 12345;
  float lowpass_ = 0;
};

}  // namespace bg::window
