/*
 * Turns scenario text into commands and plays them through a Driver. ParseScenario cuts the text
 * into lines and ParseLine fills one ScenarioCommand from each, taking tokens off the front of a
 * view that shrinks as it goes. Run parses the whole text before it executes the first command.
 * Execute maps a command to driver calls and asks Holds about the conditions of until and expect.
 * Failures come back as reason strings, which Run puts behind the name, line number and source
 * text, logs and returns.
 */
#include "engine/testing/scenario.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine::testing {

namespace {

// Counting '\r' as space lets files with CRLF line ends parse the same way.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The line without its comment.
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // A '#' inside a word stays, so `tap Item#2` keeps its whole path. After an unclosed quote the
    // rest of the line counts as quoted.
    if (line[i] == '"') quoted = !quoted;
    else if (line[i] == '#' && !quoted && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

// Takes one token (quoted or not) off the front of `rest`.
bool NextToken(std::string_view& rest, std::string& token, std::string& error) {
  rest = Trim(rest);
  token.clear();
  if (rest.empty()) return false;
  if (rest.front() == '"') {
    size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) {
      error = "unclosed quote";
      return false;
    }
    // A pair of quotes with nothing between them is a valid empty token and returns true, which is
    // why the path and screenshot name are also tested for being empty.
    token = std::string(rest.substr(1, close - 1));
    rest.remove_prefix(close + 1);
    return true;
  }
  size_t end = 0;
  while (end < rest.size() && !IsSpace(rest[end])) ++end;
  token = std::string(rest.substr(0, end));
  rest.remove_prefix(end);
  return true;
}

// The rest of the line as a text: unquoted when it is one quoted string.
std::string RestText(std::string_view rest) {
  rest = Trim(rest);
  // The second quote must be the last character. `"a" and "b"` also begins and ends with quotes
  // but is two strings, so it is kept as written.
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"' && rest.find('"', 1) == rest.size() - 1)
    return std::string(rest.substr(1, rest.size() - 2));
  return std::string(rest);
}

bool ParseSeconds(std::string_view s, double& out) {
  std::string copy(s);
  // strtod needs a terminated string, hence the copy. The end pointer must reach the end of it, so
  // "2s" is refused, and isfinite turns away "inf" and "nan". out changes only on success.
  char* end = nullptr;
  double v = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(v) || v < 0) return false;
  out = v;
  return true;
}

// "visible" | "hidden" | "text <text…>" [within <seconds>]
bool ParseCondition(std::string_view rest, bool allowWithin, ScenarioCommand& c, std::string& error) {
  std::string word;
  if (!NextToken(rest, word, error)) {
    if (error.empty()) error = "expected visible, hidden or text";
    return false;
  }
  rest = Trim(rest);
  if (allowWithin) {
    // A trailing "within <seconds>" belongs to the command, not to a text.
    size_t at = rest.rfind("within");
    // `text Loading within 3` leaves "Loading" with a limit of 3. In `text "wait within 5"` the
    // limit would read `5"`, which is no number, so the words stay in the text. Searching from the
    // right makes the last "within" count.
    if (at != std::string_view::npos && (at == 0 || IsSpace(rest[at - 1]))) {
      std::string_view limit = Trim(rest.substr(at + 6));
      double s = 0;
      if (!limit.empty() && limit.find_first_of(" \t") == std::string_view::npos && ParseSeconds(limit, s)) {
        c.seconds = s;
        rest = Trim(rest.substr(0, at));
      }
    }
  }
  if (word == "visible" || word == "hidden") {
    c.condition = word == "visible" ? ScenarioCommand::Condition::Visible : ScenarioCommand::Condition::Hidden;
    if (!rest.empty()) {
      error = "unexpected \"" + std::string(rest) + "\"";
      return false;
    }
    return true;
  }
  if (word == "text") {
    c.condition = ScenarioCommand::Condition::Text;
    // The text may be empty; the condition then holds for an object whose text is the empty
    // string.
    c.text = RestText(rest);
    return true;
  }
  error = "expected visible, hidden or text, got \"" + word + "\"";
  return false;
}

// Fills c for one non-empty line. The lambdas share rest, so they must be called in the order the
// parts are written; noMore comes last and rejects leftovers.
bool ParseLine(std::string_view body, ScenarioCommand& c, std::string& error) {
  std::string_view rest = body;
  std::string verb, token;
  NextToken(rest, verb, error);
  auto needPath = [&]() {
    if (!NextToken(rest, c.path, error) || c.path.empty()) {
      // Keeps "unclosed quote" when NextToken has already set it.
      if (error.empty()) error = "missing object path";
      return false;
    }
    return true;
  };
  auto noMore = [&]() {
    if (!Trim(rest).empty()) {
      error = "unexpected \"" + std::string(Trim(rest)) + "\"";
      return false;
    }
    return true;
  };
  using K = ScenarioCommand::Kind;
  if (verb == "tap") {
    c.kind = K::Tap;
    return needPath() && noMore();
  }
  if (verb == "type") {
    c.kind = K::Type;
    if (!needPath()) return false;
    c.text = RestText(rest);
    return true;
  }
  if (verb == "key") {
    c.kind = K::Key;
    if (!NextToken(rest, token, error)) {
      error = "missing key name";
      return false;
    }
    auto key = ParseKeyName(token);
    if (!key) {
      error = "unknown key \"" + token + "\"";
      return false;
    }
    c.key = *key;
    return noMore();
  }
  if (verb == "swipe") {
    c.kind = K::Swipe;
    if (!needPath()) return false;
    if (!NextToken(rest, token, error)) {
      error = "missing direction (left, right, up or down)";
      return false;
    }
    auto d = ParseSwipeDirection(token);
    if (!d) {
      error = "unknown direction \"" + token + "\"";
      return false;
    }
    c.direction = *d;
    return noMore();
  }
  if (verb == "wait") {
    c.kind = K::Wait;
    if (!NextToken(rest, token, error) || !ParseSeconds(token, c.seconds)) {
      error = "expected a number of seconds";
      return false;
    }
    return noMore();
  }
  if (verb == "until" || verb == "expect") {
    c.kind = verb == "until" ? K::Until : K::Expect;
    // Must come before ParseCondition, which overwrites it when `until` has a "within". `expect`
    // carries the value too, but Execute does not use it there.
    c.seconds = ScenarioRunner::DefaultUntilLimit;
    return needPath() && ParseCondition(rest, c.kind == K::Until, c, error);
  }
  if (verb == "shot") {
    c.kind = K::Shot;
    if (!NextToken(rest, c.text, error) || c.text.empty()) {
      error = "missing screenshot name";
      return false;
    }
    // The check looks for two dots in a row, so "menu.open" passes and "menu..open" does not.
    if (c.text.find('/') != std::string::npos || c.text.find("..") != std::string::npos) {
      error = "a screenshot name is a plain file name";
      return false;
    }
    return noMore();
  }
  error = "unknown command \"" + verb + "\"";
  return false;
}

}  // namespace

ScenarioParseResult ParseScenario(std::string_view text) {
  ScenarioParseResult result;
  int lineNo = 0;
  size_t pos = 0;
  // With `<=`, text that ends in a newline yields one more empty line, which is skipped. Without a
  // final newline, pos becomes size + 1 and ends the loop: "a\nb" visits positions 0 and 2, then
  // stops at 4.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    std::string_view body = Trim(StripComment(line));
    if (body.empty()) continue;
    ScenarioCommand c;
    c.line = lineNo;
    c.source = std::string(body);
    std::string error;
    if (!ParseLine(body, c, error)) {
      result.ok = false;
      result.errorLine = lineNo;
      result.error = std::to_string(lineNo) + ": " + c.source + ": " + error;
      // Drops the lines already parsed, so a failed result carries no commands.
      result.commands.clear();
      return result;
    }
    result.commands.push_back(std::move(c));
  }
  return result;
}

// actual may be null. When given, it is filled without regard to the outcome, so its words
// describe a failure and mean something only after a false return.
bool ScenarioRunner::Holds(const ScenarioCommand& c, std::string* actual) {
  using C = ScenarioCommand::Condition;
  switch (c.condition) {
    case C::Visible:
      if (actual) *actual = driver_.Find(c.path) ? "it is not visible" : "no active object has this path";
      return driver_.IsVisible(c.path);
    case C::Hidden:
      if (actual) *actual = "it is visible";
      return !driver_.IsVisible(c.path);
    case C::Text: {
      auto t = driver_.TextOf(c.path);
      if (actual) {
        if (!driver_.Find(c.path)) *actual = "no active object has this path";
        else if (!t) *actual = "it has no text";
        else *actual = "the text is \"" + *t + "\"";
      }
      // The whole text must match exactly, including case and inner spaces.
      return t && *t == c.text;
    }
  }
  return false;
}

// reason is written only when the result is false. Key and Wait have no failure path here.
bool ScenarioRunner::Execute(const ScenarioCommand& c, std::string& reason) {
  using K = ScenarioCommand::Kind;
  switch (c.kind) {
    case K::Tap:
      if (driver_.Tap(c.path)) return true;
      reason = driver_.LastError();
      return false;
    case K::Type:
      if (driver_.Type(c.path, c.text)) return true;
      reason = driver_.LastError();
      return false;
    case K::Key: driver_.PressKey(c.key); return true;
    case K::Swipe:
      if (driver_.Swipe(c.path, c.direction)) return true;
      reason = driver_.LastError();
      return false;
    case K::Wait: driver_.Advance(c.seconds); return true;
    case K::Until: {
      // Polls without building messages; once the limit has passed, Holds runs again just to
      // describe the state found then.
      if (driver_.WaitUntil([&] { return Holds(c, nullptr); }, c.seconds)) return true;
      std::string actual;
      Holds(c, &actual);
      std::ostringstream s;
      s << "not true within " << c.seconds << " s: " << actual;
      reason = s.str();
      return false;
    }
    case K::Expect: {
      std::string actual;
      if (Holds(c, &actual)) return true;
      reason = actual;
      return false;
    }
    case K::Shot:
      if (driver_.Screenshot(c.text)) return true;
      reason = driver_.LastError();
      return false;
  }
  return false;
}

ScenarioResult ScenarioRunner::Run(std::string_view text, std::string_view name) {
  ScenarioResult result;
  auto parsed = ParseScenario(text);
  if (!parsed.ok) {
    result.ok = false;
    result.line = parsed.errorLine;
    // parsed.error already starts with the line number, so this gives "<name>:3: <text>:
    // <reason>".
    result.message = std::string(name) + ":" + parsed.error;
    Log::Error("scenario: " + result.message);
    return result;
  }
  for (auto& c : parsed.commands) {
    std::string reason;
    if (!Execute(c, reason)) {
      result.ok = false;
      result.line = c.line;
      result.message = std::string(name) + ":" + std::to_string(c.line) + ": " + c.source + ": " + reason;
      Log::Error("scenario: " + result.message);
      return result;
    }
    // Reached only after success: if the third command fails, the count stays at 2.
    ++result.commandsRun;
  }
  return result;
}

ScenarioResult ScenarioRunner::RunFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ScenarioResult r;
    r.ok = false;
    // line stays 0, since no line of the scenario is at fault.
    r.message = path + ": cannot read the scenario file";
    Log::Error("scenario: " + r.message);
    return r;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Run(ss.str(), path);
}

}  // namespace engine::testing
