// The scenario script parser: lines of tokens (script_lexer.h) into Script
// lines, with every error located by line (and word).
//
// Index of sections
//   Cursor            the tokens of one line: keywords, numbers, booleans
//   helpers           identifier and digit tests
//   Parser::line      one line: its timing, optional condition and action
//   names             objects, components, fields and values as scripts name them
//   conditions and actions
//                     "when" conditions, press/call/drive/enter/... actions
//   expectations      "expect" and what it may check
//   parseScript       the whole text, line by line
#include "script_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "script_lexer.h"

namespace bg::script {

namespace {

// Reads the words of one line in order; every complaint carries the line number.
class Cursor {
 public:
  Cursor(int line, std::vector<Token> tokens) : line_(line), tokens_(std::move(tokens)) {}

  // Being noreturn lets boolean(), condition() and object() end in a call to fail() without
  // returning a value after it.
  [[noreturn]] void fail(const std::string& reason) const { throw ScriptError(line_, reason); }
  bool done() const { return pos_ >= tokens_.size(); }
  const Token& peek() const { return tokens_[pos_]; }
  size_t position() const { return pos_; }
  const Token& at(size_t i) const { return tokens_[i]; }

  // `what` completes the message, as in "missing the tag". The reference stays valid while later
  // words are read, because tokens_ is not changed after construction.
  const Token& next(const char* what) {
    if (done()) fail(std::string("missing ") + what);
    return tokens_[pos_++];
  }
  std::string word(const char* what) { return next(what).text; }
  // A bare word (not quoted), for keywords.
  std::string keyword(const char* what) {
    const Token& t = next(what);
    if (t.quoted) fail(std::string("expected ") + what + ", found a quoted text");
    return t.text;
  }
  // Consumes the word only when it matches, so a caller can try an optional keyword and lose
  // nothing. A quoted "heading" is not taken for the keyword.
  bool acceptKeyword(const char* k) {
    if (!done() && !peek().quoted && peek().text == k) {
      ++pos_;
      return true;
    }
    return false;
  }
  void finish(const char* after) const {
    if (!done()) fail("unexpected \"" + peek().text + "\" after " + after);
  }

  double number(const char* what) {
    const Token& t = next(what);
    double v = 0;
    if (!parseNumber(t.text, v)) fail(std::string(what) + " must be a number, found \"" + t.text + "\"");
    return v;
  }
  double nonNegative(const char* what) {
    const double v = number(what);
    if (v < 0) fail(std::string(what) + " must not be negative");
    return v;
  }
  int integer(const char* what) {
    const Token& t = next(what);
    int v = 0;
    if (!parseInt(t.text, v)) fail(std::string(what) + " must be an integer, found \"" + t.text + "\"");
    return v;
  }
  bool boolean(const char* what) {
    const std::string w = keyword(what);
    if (w == "true") return true;
    if (w == "false") return false;
    fail(std::string(what) + " must be true or false, found \"" + w + "\"");
  }

  // The whole word must be the number: for "1.5x" from_chars stops at the x, so p is not end and
  // the word is refused. isfinite turns away "inf" and "nan", which from_chars does read; the
  // callers' range tests rely on that, as a NaN would slip past a test such as v < 0.
  static bool parseNumber(const std::string& s, double& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && p == end && std::isfinite(v);
  }
  // Takes a minus sign, so callers that need an index test allDigits() first, and integer() leaves
  // the range to its caller. "12.0" is refused at the dot, and a value too large for an int comes
  // back as an error code.
  static bool parseInt(const std::string& s, int& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && p == end;
  }

 private:
  int line_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
};

bool identifier(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return !std::isdigit(static_cast<unsigned char>(s[0]));
}

// Refuses a sign, which parseInt() would accept, but not a number too long for an int: the two are
// used together.
bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Turns the words of one line into a Line. setSource() has to come before line(), which cuts the
// action's text out of source_. The grammar methods read through the shared cursor, so the order
// of their calls is the order of the words.
class Parser {
 public:
  Parser(Cursor& c, const Vocabulary& v) : c_(c), vocab_(v) {}

  Line line(int number) {
    Line l;
    l.number = number;
    const std::string timing = c_.keyword("timing (at, after or when)");
    if (timing == "at") {
      l.timing = Line::Timing::At;
      l.seconds = c_.nonNegative("the time after \"at\"");
    } else if (timing == "after") {
      l.timing = Line::Timing::After;
      l.seconds = c_.nonNegative("the delay after \"after\"");
    } else if (timing == "when") {
      l.timing = Line::Timing::When;
      l.condition = condition();
    } else {
      c_.fail("a line must start with at, after or when, found \"" + timing + "\"");
    }
    if (c_.done()) c_.fail("missing the action after the timing");
    // action() takes at least its keyword and ends with finish(), so afterwards position() - 1 is
    // the last word of the line. In `at 2 enter "Stop A"`, first is 2 and the text runs from
    // offset 5 to 19, giving `enter "Stop A"`.
    const size_t first = c_.position();
    l.action = action();
    // The trace shows the action as written (the token spans include quotes).
    l.actionText = source_.substr(c_.at(first).begin, c_.at(c_.position() - 1).end - c_.at(first).begin);
    return l;
  }

  void setSource(std::string_view s) { source_ = std::string(s); }

 private:
  // --- names

  // TYPE.FIELD or TYPE.FIELD[i] (the text after '@' for object names).
  void splitField(const std::string& text, std::string& type, std::string& field, std::optional<int>& index,
                  bool fieldRequired) {
    // For "Door.slots[2]" the index 2 is cut off first, then the dot gives type "Door" and field
    // "slots".
    std::string rest = text;
    const size_t bracket = rest.find('[');
    if (bracket != std::string::npos) {
      // A bracket was found, so rest is not empty; with ']' last the length below cannot go under
      // zero, and "A.b[]" gives empty digits, which allDigits() refuses. "A.b[1][2]" fails there
      // too, since its digits would be "1][2".
      if (rest.back() != ']') c_.fail("\"" + text + "\": an index is written [i] at the end");
      const std::string digits = rest.substr(bracket + 1, rest.size() - bracket - 2);
      int i = 0;
      if (!allDigits(digits) || !Cursor::parseInt(digits, i))
        c_.fail("\"" + text + "\": the index must be a non-negative integer");
      index = i;
      rest = rest.substr(0, bracket);
    }
    const size_t dot = rest.find('.');
    type = rest.substr(0, dot);
    // Without a dot `field` stays as the caller passed it; object() passes an empty one and reads
    // that as @TYPE. Only the first dot splits, so "A.b.c" leaves "b.c", which is no identifier.
    if (dot != std::string::npos) field = rest.substr(dot + 1);
    if (!identifier(type)) c_.fail("\"" + text + "\": \"" + type + "\" is not a type name");
    if (dot == std::string::npos) {
      if (fieldRequired) c_.fail("\"" + text + "\": expected TYPE.FIELD");
      if (index) c_.fail("\"" + text + "\": an index needs a field (TYPE.FIELD[i])");
    } else if (!identifier(field)) {
      c_.fail("\"" + text + "\": \"" + field + "\" is not a field name");
    }
    if (std::string why = vocab_.checkType(type); !why.empty()) c_.fail(why);
  }

  ObjectName object() {
    // Quotes are not looked at, so a path with blanks can be written as one quoted word.
    const Token& t = c_.next("an object (a /scene/path or @TYPE...)");
    ObjectName o;
    o.text = t.text;
    std::string base = t.text;
    // Trailing "/#i" child steps, read from the end (collected backwards, so
    // a long chain costs linear time).
    for (;;) {
      // For "/Pump/#1/#0" the loop takes 0, then 1, and leaves "/Pump"; the reversal gives the
      // children as 1, 0, in the order they are written.
      const size_t mark = base.rfind("/#");
      if (mark == std::string::npos || !allDigits(std::string_view(base).substr(mark + 2))) break;
      int i = 0;
      if (!Cursor::parseInt(base.substr(mark + 2), i)) c_.fail("\"" + t.text + "\": child index is too large");
      o.children.push_back(i);
      base.resize(mark);
    }
    std::reverse(o.children.begin(), o.children.end());
    // A mark left over is either not a number, as in "/Pump/#x", or has a name behind it, as in
    // "/Pump/#1/Lever": child steps may only come last.
    if (base.find("/#") != std::string::npos)
      c_.fail("\"" + t.text + "\": a child step is written /#i with a non-negative integer i");
    if (!base.empty() && base[0] == '/') {
      if (base.size() < 2 || base.back() == '/' || base.find("//") != std::string::npos)
        c_.fail("\"" + t.text + "\" is not a scene path (/Name/Name...)");
      o.kind = ObjectName::Kind::Path;
      o.path = base;
      return o;
    }
    if (!base.empty() && base[0] == '@') {
      splitField(base.substr(1), o.type, o.field, o.index, false);
      if (o.field.empty()) {
        o.kind = ObjectName::Kind::Component;
      } else {
        o.kind = ObjectName::Kind::Field;
        if (std::string why = vocab_.checkReferenceField(o.type, o.field, o.index.has_value()); !why.empty())
          c_.fail(why);
      }
      return o;
    }
    // Also reached by "/#1", whose base is empty once the child step is taken off.
    c_.fail("\"" + t.text + "\" is not an object name: write a /scene/path, @TYPE.FIELD or @TYPE");
  }

  // TYPE.FIELD VALUE, with the value checked against the field's kind.
  void fieldAndValue(FieldName& f, Literal& v) {
    const Token& t = c_.next("a field (TYPE.FIELD)");
    if (t.quoted) c_.fail("a field is written TYPE.FIELD without quotes");
    f.text = t.text;
    splitField(t.text, f.type, f.field, f.index, true);
    Vocabulary::ValueKind kind = Vocabulary::ValueKind::String;
    if (std::string why = vocab_.checkValueField(f.type, f.field, f.index.has_value(), kind); !why.empty())
      c_.fail(why);
    const Token& w = c_.next("the value");
    v.text = w.text;
    // A quoted 5 is refused for a number and a quoted true for a boolean, while a string field
    // takes the word with or without quotes: 5 is then the text "5".
    switch (kind) {
      case Vocabulary::ValueKind::Number:
        v.kind = Literal::Kind::Number;
        if (w.quoted || !Cursor::parseNumber(w.text, v.number))
          c_.fail(f.text + " is a number; \"" + w.text + "\" is not one");
        break;
      case Vocabulary::ValueKind::Bool:
        v.kind = Literal::Kind::Bool;
        if (w.quoted || (w.text != "true" && w.text != "false"))
          c_.fail(f.text + " is a boolean; expected true or false, found \"" + w.text + "\"");
        v.boolean = w.text == "true";
        break;
      case Vocabulary::ValueKind::String:
        v.kind = Literal::Kind::String;
        break;
    }
  }

  // --- conditions and actions

  Condition condition() {
    const std::string k = c_.keyword("a condition (active, inactive, scene or value)");
    if (k == "active" || k == "inactive") return CondActive{object(), k == "active"};
    if (k == "scene") return CondScene{c_.word("the scene name")};
    if (k == "value") {
      CondValue v;
      fieldAndValue(v.field, v.value);
      return v;
    }
    c_.fail("unknown condition \"" + k + "\" (active, inactive, scene or value)");
  }

  float unitInput(const char* what) {
    const double v = c_.number(what);
    // Both ends are allowed. NaN would pass this test, but parseNumber() has already refused it.
    if (v < -1 || v > 1) c_.fail(std::string(what) + " must be between -1 and 1");
    return static_cast<float>(v);
  }

  Action action() {
    const std::string k = c_.keyword("an action");
    // Only a start value: each branch that goes on to finish() sets the action, and an unknown
    // word throws.
    Action a = StartEngine{};
    if (k == "press") {
      a = Press{object()};
    } else if (k == "call") {
      const Token& t = c_.next("TYPE.FUNCTION");
      const size_t dot = t.text.find('.');
      CallCommand call;
      // With no dot this is the whole word. The test for npos comes first below, so that dot + 1,
      // which would wrap to 0, is not used.
      call.type = t.text.substr(0, dot);
      if (dot == std::string::npos || t.quoted || !identifier(call.type) || !identifier(t.text.substr(dot + 1)))
        c_.fail("\"" + t.text + "\": expected TYPE.FUNCTION");
      call.function = t.text.substr(dot + 1);
      if (std::string why = vocab_.checkType(call.type); !why.empty()) c_.fail(why);
      // The flag tells `call Door.Say ""` from `call Door.Say`, since an empty argument looks the
      // same in the text alone.
      const bool hasArgument = !c_.done();
      if (hasArgument) call.argument = c_.word("the argument");
      if (std::string why = vocab_.checkCommand(call.type, call.function, call.argument, hasArgument);
          !why.empty())
        c_.fail(why);
      a = call;
    } else if (k == "engine") {
      a = StartEngine{};
    } else if (k == "drive") {
      Drive d;
      d.throttle = unitInput("the throttle");
      d.brake = unitInput("the brake");
      d.steer = unitInput("the steering");
      // `drive 0.5 0 -1` is complete, and the handbrake keeps the value Drive starts with. When
      // given it goes through unitInput(), which admits -1, hence the further test for negatives.
      if (!c_.done()) {
        d.handbrake = unitInput("the handbrake");
        if (d.handbrake < 0) c_.fail("the handbrake must be between 0 and 1");
      }
      a = d;
    } else if (k == "enter") {
      Enter e;
      e.tag = c_.word("the tag");
      if (c_.acceptKeyword("heading")) {
        // A heading far outside a turn loses every digit of its angle as a float.
        const double heading = c_.number("the heading");
        if (heading < -360 || heading > 360) c_.fail("the heading must be between -360 and 360 degrees");
        e.heading = static_cast<float>(heading);
      }
      a = e;
    } else if (k == "place") {
      a = Place{c_.word("the tag")};
    } else if (k == "end") {
      a = End{};
    } else if (k == "expect") {
      a = expectation();
    } else {
      c_.fail("unknown action \"" + k + "\"");
    }
    // One check for every action, optional words included: `end now` fails with `unexpected "now"
    // after the end action`. line() depends on it for the extent of the action's text.
    c_.finish(("the " + k + " action").c_str());
    return a;
  }

  Expectation expectation() {
    const std::string k = c_.keyword("what to expect");
    if (k == "active" || k == "inactive") return ExpectActive{object(), k == "active"};
    if (k == "store") {
      ExpectStore s;
      s.key = c_.word("the store key");
      s.value = c_.integer("the stored value");
      return s;
    }
    // nullopt marks the missing value, which keeps it apart from `store KEY 0`.
    if (k == "nostore") return ExpectStore{c_.word("the store key"), std::nullopt};
    if (k == "label") {
      ExpectLabel l;
      l.obj = object();
      const Token& t = c_.next("the label text in double quotes");
      if (!t.quoted) c_.fail("the label text must be in double quotes, found " + t.text);
      l.text = t.text;
      return l;
    }
    if (k == "value") {
      ExpectValue v;
      fieldAndValue(v.field, v.value);
      return v;
    }
    if (k == "timescale") return ExpectTimescale{c_.nonNegative("the time scale")};
    if (k == "anim") {
      ExpectAnim a;
      a.obj = object();
      a.flag = c_.word("the animator flag");
      a.value = c_.boolean("the flag value");
      return a;
    }
    if (k == "animator") {
      ExpectAnimator a;
      a.obj = object();
      const std::string w = c_.keyword("enabled or disabled");
      // Checked before the comparison below, which would take any other word for disabled.
      if (w != "enabled" && w != "disabled") c_.fail("expected enabled or disabled, found \"" + w + "\"");
      a.enabled = w == "enabled";
      return a;
    }
    if (k == "audio") {
      ExpectAudio a;
      a.obj = object();
      const std::string w = c_.keyword("playing, paused or stopped");
      if (w == "playing")
        a.state = ExpectAudio::State::Playing;
      else if (w == "paused")
        a.state = ExpectAudio::State::Paused;
      else if (w == "stopped")
        a.state = ExpectAudio::State::Stopped;
      else
        c_.fail("expected playing, paused or stopped, found \"" + w + "\"");
      if (!c_.done()) a.clip = c_.word("the clip");
      return a;
    }
    if (k == "interactable") {
      ExpectInteractable i;
      i.obj = object();
      i.value = c_.boolean("the interactable flag");
      return i;
    }
    if (k == "material") {
      ExpectMaterial m;
      m.obj = object();
      m.name = c_.word("the material name");
      return m;
    }
    if (k == "scene") {
      const Token& t = c_.next("the scene name or #index");
      ExpectScene s;
      // A bare #2 is a build index and a quoted "#2" a scene name. The lexer also lets "#2x"
      // through as a word, which fails the digit test here instead of being taken for a name.
      if (!t.quoted && t.text.size() > 1 && t.text[0] == '#') {
        if (!allDigits(t.text.substr(1)) || !Cursor::parseInt(t.text.substr(1), s.index))
          c_.fail("a build index is written #I with a non-negative integer I, found \"" + t.text + "\"");
      } else {
        s.name = t.text;
      }
      return s;
    }
    if (k == "count") {
      ExpectCount n;
      n.tag = c_.word("the tag");
      n.count = c_.integer("the count");
      // integer() accepts a minus sign, so the range is tested here; 0 is allowed.
      if (n.count < 0) c_.fail("the count must not be negative");
      return n;
    }
    if (k == "image") {
      ExpectImage i;
      i.obj = object();
      i.name = c_.word("the picture name");
      return i;
    }
    if (k == "kinematic") {
      ExpectKinematic b;
      b.obj = object();
      b.value = c_.boolean("the kinematic switch");
      return b;
    }
    if (k == "mover") {
      ExpectMover m;
      m.obj = object();
      const std::string w = c_.keyword("moving, paused or disabled");
      if (w == "moving")
        m.state = ExpectMover::State::Moving;
      else if (w == "paused")
        m.state = ExpectMover::State::Paused;
      else if (w == "disabled")
        m.state = ExpectMover::State::Disabled;
      else
        c_.fail("expected moving, paused or disabled, found \"" + w + "\"");
      return m;
    }
    if (k == "engine") {
      const std::string w = c_.keyword("on or off");
      if (w != "on" && w != "off") c_.fail("expected on or off, found \"" + w + "\"");
      return ExpectEngine{w == "on"};
    }
    if (k == "log") {
      const Token& t = c_.next("the log line in double quotes");
      if (!t.quoted) c_.fail("the log line must be in double quotes, found " + t.text);
      return ExpectLog{t.text};
    }
    c_.fail("unknown expectation \"" + k + "\"");
  }

  Cursor& c_;
  const Vocabulary& vocab_;
  std::string source_;
};

}  // namespace

Script parseScript(std::string_view text, const Vocabulary& vocabulary) {
  Script script;
  int number = 0;
  size_t pos = 0;
  // The <= gives the empty piece after a final newline its own pass, and an empty text one pass.
  // For the 9 characters of "at 1 end\n" the first pass sets pos to 9; the second finds no
  // newline, gets an empty line and breaks.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(pos, end - pos);
    // Counted before blank and comment lines are skipped, so that the number matches the text as
    // an editor shows it.
    ++number;
    pos = end + 1;
    std::vector<Token> tokens;
    try {
      tokens = tokenizeLine(raw);
    } catch (const LexError& e) {
      throw ScriptError(number, e.what());
    }
    if (tokens.empty()) {
      if (end == text.size()) break;
      continue;
    }
    // A new cursor and parser for each line, so nothing carries over; the parser keeps a reference
    // to the cursor, which must therefore be declared first.
    Cursor cursor(number, std::move(tokens));
    Parser parser(cursor, vocabulary);
    parser.setSource(raw);
    script.lines.push_back(parser.line(number));
    if (end == text.size()) break;
  }
  return script;
}

}  // namespace bg::script
