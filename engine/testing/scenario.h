#pragma once
// Scenario files: one command a line, run by a Driver (headless runs, end-to-end tests).
//
//   tap <path>                          tap the object through the real raycast
//   type <path> <text…>                 focus the input field and type the text
//   key <Escape|Return|Tab|Backspace>   press and release a key (any engine::Key name)
//   swipe <path> <left|right|up|down>
//   wait <seconds>
//   until <path> <visible|hidden|text <text…>> [within <seconds>]   default limit 10 s
//   expect <path> <visible|hidden|text <text…>>
//   shot <name>                         write <name>.png into the screenshots folder
//
// Lexical rules: a '#' at the start of a line or after white space (outside double
// quotes) starts a comment. A path is one or more object names joined by "/"; a path or
// a text may be written in double quotes to hold spaces or '#' ("Dropdown List/Item 1").
// An unquoted text is the rest of the line, trimmed. In `until ... text`, a trailing
// "within <number>" is the limit, not part of the text.
//
// Running stops at the first failure: a line that does not parse (nothing runs then),
// an action whose target is missing, a failed until/expect or shot. The message names
// the file, the line number and the line's text: "<name>:<line>: <text>: <reason>".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.h"
#include "engine/testing/driver.h"

namespace engine::testing {

struct ScenarioCommand {
  enum class Kind { Tap, Type, Key, Swipe, Wait, Until, Expect, Shot };
  enum class Condition { Visible, Hidden, Text };
  Kind kind = Kind::Tap;
  int line = 0;        // 1-based
  std::string source;  // the line as written, trimmed, comment removed
  std::string path;
  std::string text;    // type / text condition / shot name
  Key key = Key::Unknown;
  SwipeDirection direction = SwipeDirection::Left;
  Condition condition = Condition::Visible;
  double seconds = 0;  // wait, until limit
};

struct ScenarioParseResult {
  std::vector<ScenarioCommand> commands;
  bool ok = true;
  int errorLine = 0;
  std::string error;  // "<line>: <text>: <reason>" without the file name
};
ScenarioParseResult ParseScenario(std::string_view text);

struct ScenarioResult {
  bool ok = true;
  int line = 0;          // the failing line (0: none)
  std::string message;   // empty when ok
  int commandsRun = 0;   // commands completed
};

class ScenarioRunner {
 public:
  explicit ScenarioRunner(Driver& driver) : driver_(driver) {}
  static constexpr double DefaultUntilLimit = 10.0;

  ScenarioResult Run(std::string_view text, std::string_view name = "scenario");
  ScenarioResult RunFile(const std::string& path);

 private:
  bool Execute(const ScenarioCommand& c, std::string& reason);
  bool Holds(const ScenarioCommand& c, std::string* actual);
  Driver& driver_;
};

}  // namespace engine::testing
