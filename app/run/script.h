#pragma once
// A parsed scenario script: one entry per non-blank line, each a timing and an
// action. Parsing checks everything that can be known without a running scene
// (syntax, numbers, registered types, fields and commands), so a script that
// is accepted can only go wrong at run time through the scene's state.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace bg::script {

// An object named in a script.
//   /Canvas/Pause/Resume            scene path
//   @GameManager.DoorOPCL           the object a reference field names
//   @CheckPointManager.Pess1[0]     ... an entry of a reference array
//   @CollVoices                     the object carrying the first live component
// each optionally followed by /#i (child i), repeatable.
struct ObjectName {
  enum class Kind { Path, Field, Component };
  Kind kind = Kind::Path;
  std::string path;          // Path
  std::string type;          // Field, Component
  std::string field;         // Field
  std::optional<int> index;  // Field: array entry
  std::vector<int> children;
  std::string text;  // as written, for messages
};

// TYPE.FIELD or TYPE.FIELD[i]: a field of the first live component of TYPE
// (or a static of TYPE).
struct FieldName {
  std::string type;
  std::string field;
  std::optional<int> index;
  std::string text;
};

// The right-hand side of `value` conditions and expectations.
struct Literal {
  enum class Kind { Number, Bool, String };
  Kind kind = Kind::String;
  double number = 0;
  bool boolean = false;
  std::string text;  // String: the text; otherwise the token as written
};

// --- actions

struct Press { ObjectName obj; };
struct CallCommand {
  std::string type;
  std::string function;
  std::string argument;  // "" when none was given
};
struct StartEngine {};
struct Drive { float throttle = 0, brake = 0, steer = 0, handbrake = 0; };
struct Enter { std::string tag; float heading = 0; };
struct Place { std::string tag; };
struct End {};

struct ExpectActive { ObjectName obj; bool active = true; };
struct ExpectStore { std::string key; std::optional<int> value; };  // no value: `nostore`
struct ExpectLabel { ObjectName obj; std::string text; };
struct ExpectValue { FieldName field; Literal value; };
struct ExpectTimescale { double value = 1; };
struct ExpectAnim { ObjectName obj; std::string flag; bool value = false; };
struct ExpectAnimator { ObjectName obj; bool enabled = true; };
struct ExpectAudio {
  enum class State { Playing, Paused, Stopped };
  ObjectName obj;
  State state = State::Stopped;
  std::optional<std::string> clip;
};
struct ExpectInteractable { ObjectName obj; bool value = true; };
struct ExpectMaterial { ObjectName obj; std::string name; };
struct ExpectScene { std::optional<std::string> name; int index = -1; };  // name, or #index
struct ExpectCount { std::string tag; int count = 0; };
struct ExpectImage { ObjectName obj; std::string name; };
struct ExpectKinematic { ObjectName obj; bool value = true; };
struct ExpectMover {
  enum class State { Moving, Paused, Disabled };
  ObjectName obj;
  State state = State::Moving;
};
struct ExpectEngine { bool on = true; };
struct ExpectLog { std::string text; };

using Expectation = std::variant<ExpectActive, ExpectStore, ExpectLabel, ExpectValue, ExpectTimescale,
                                 ExpectAnim, ExpectAnimator, ExpectAudio, ExpectInteractable,
                                 ExpectMaterial, ExpectScene, ExpectCount, ExpectImage, ExpectKinematic,
                                 ExpectMover, ExpectEngine, ExpectLog>;

using Action = std::variant<Press, CallCommand, StartEngine, Drive, Enter, Place, End, Expectation>;

// --- conditions of `when`

struct CondActive { ObjectName obj; bool active = true; };
struct CondScene { std::string name; };
struct CondValue { FieldName field; Literal value; };
using Condition = std::variant<CondActive, CondScene, CondValue>;

// --- lines

struct Line {
  enum class Timing { At, After, When };
  int number = 0;  // 1-based line number in the file
  Timing timing = Timing::At;
  double seconds = 0;  // At: run time; After: delay
  std::optional<Condition> condition;  // When
  Action action;
  std::string actionText;  // the action as written, for the trace
};

struct Script {
  std::vector<Line> lines;
};

}  // namespace bg::script
