// Scenario files: the parser (commands, comments, quoting, limits, errors naming the line)
// and runs against a scene through the real event system.
#include <fstream>

#include "driver_fixture.h"
#include "engine/core/log.h"
#include "engine/testing/scenario.h"
#include "engine/ui/text.h"

namespace engine::testing::tests {
namespace {

using Kind = ScenarioCommand::Kind;
using Cond = ScenarioCommand::Condition;

// Expected fields of the one command a line parses to. A field the command does not use keeps its
// default: empty text, 0 seconds for tap, type and shot, but 10 seconds for until and expect when
// no limit is read.
struct ParseCase {
  const char* line;
  Kind kind;
  const char* path;
  const char* text;
  double seconds;
};
class ScenarioParse : public ::testing::TestWithParam<ParseCase> {};

// The two ASSERT lines guard the index below: a failed parse leaves no command to read, and a line
// split into two commands would be caught by the size check.
TEST_P(ScenarioParse, ReadsTheCommand) {
  auto& p = GetParam();
  auto r = ParseScenario(p.line);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.commands.size(), 1u);
  auto& c = r.commands[0];
  EXPECT_EQ(c.kind, p.kind);
  EXPECT_EQ(c.path, p.path);
  EXPECT_EQ(c.text, p.text);
  EXPECT_DOUBLE_EQ(c.seconds, p.seconds);
}
// Unquoted text loses its trailing spaces but keeps inner ones, so "Jean  Dupont " becomes "Jean
// Dupont"; quotes keep both a "#" and a final space, as in "#42 ". "within" ends the text only in
// until and only before a number: "within 3" sets the limit to 3, "within reach" stays text with
// the limit at 10, and expect keeps "Bonjour within 3" whole.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScenarioParse,
    ::testing::Values(
        ParseCase{"tap ButtonOK", Kind::Tap, "ButtonOK", "", 0},
        ParseCase{"  tap Panel/ButtonOK   # the login button", Kind::Tap, "Panel/ButtonOK", "", 0},
        ParseCase{"tap \"Dropdown List/Item 1\"", Kind::Tap, "Dropdown List/Item 1", "", 0},
        ParseCase{"type InputUsername AGENT01", Kind::Type, "InputUsername", "AGENT01", 0},
        ParseCase{"type InputName Jean  Dupont ", Kind::Type, "InputName", "Jean  Dupont", 0},
        ParseCase{"type InputCode \"#42 \"", Kind::Type, "InputCode", "#42 ", 0},
        ParseCase{"wait 0.5", Kind::Wait, "", "", 0.5},
        ParseCase{"until PopupError visible", Kind::Until, "PopupError", "", 10},
        ParseCase{"until PopupError hidden within 2.5", Kind::Until, "PopupError", "", 2.5},
        ParseCase{"until TextTitle text Bonjour à tous within 3", Kind::Until, "TextTitle", "Bonjour à tous", 3},
        ParseCase{"until TextTitle text within reach", Kind::Until, "TextTitle", "within reach", 10},
        ParseCase{"expect TextTitle text Bonjour within 3", Kind::Expect, "TextTitle", "Bonjour within 3", 10},
        ParseCase{"expect redTokenText text", Kind::Expect, "redTokenText", "", 10},
        ParseCase{"shot login", Kind::Shot, "", "login", 0}));

TEST(ScenarioParseErrors, NameTheLineAndStopBeforeRunningAnything) {
  struct Case {
    const char* text;
    int line;
    const char* fragment;
  } cases[] = {
      {"tap A\njump B", 2, "2: jump B: unknown command \"jump\""},
      {"# intro\n\nkey Enter", 3, "unknown key \"Enter\""},
      {"swipe Pages sideways", 1, "unknown direction"},
      {"wait soon", 1, "seconds"},
      {"wait -1", 1, "seconds"},
      {"until A shown", 1, "expected visible, hidden or text"},
      {"expect A visible now", 1, "unexpected \"now\""},
      {"tap", 1, "missing object path"},
      {"tap \"A", 1, "unclosed quote"},
      {"shot ../x", 1, "plain file name"},
  };
  for (auto& c : cases) {
    auto r = ParseScenario(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.errorLine, c.line) << c.text;
    // The fragment is only searched for, so most cases pin the telling part of the message and
    // leave its wording free.
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    EXPECT_TRUE(r.commands.empty());
  }
}

TEST(ScenarioParseKeys, AcceptsTheKeysOfTheFormat) {
  auto r = ParseScenario("key Escape\nkey Return\nkey Tab\nkey Backspace\n");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.commands.size(), 4u);
  EXPECT_EQ(r.commands[0].key, Key::Escape);
  EXPECT_EQ(r.commands[3].key, Key::Backspace);
  EXPECT_EQ(r.commands[3].line, 4);
}

// A login-like panel: a button that shows a popup covering it, with a message label.
class ScenarioRun : public DriverFixture {
 protected:
  // The popup spans 1080 x 1920 and so covers the button, but it starts inactive and each test
  // that needs it turns it on. The button only counts clicks; nothing here links it to the popup.
  // The label's markup is deliberate: the expectations below compare against the text without its
  // tags.
  void SetUp() override {
    DriverFixture::SetUp();
    button = Box("ButtonOK", Root(), 100, 100, 400, 120)->Owner()->AddComponent<ClickCounter>();
    popup = Box("Popup", Root(), 0, 0, 1080, 1920)->Owner();
    popupClicks = popup->AddComponent<ClickCounter>();
    auto* label = ui::CreateUiObject("TextMessage", popup);
    message = label->Owner()->AddComponent<ui::Text>();
    message->SetText("<b>Identifiants incorrects</b>");
    popup->SetActive(false);
    field = Box("InputUsername", Root(), 100, 300, 400, 100)->Owner()->AddComponent<KeyboardSink>();
  }
  // Each call makes a new runner on the same driver, so scene state carries over between runs
  // while results do not. The second argument is the name that begins each failure message.
  ScenarioResult Run(const char* text) { return ScenarioRunner(driver).Run(text, "login.scenario"); }

  ClickCounter* button = nullptr;
  ClickCounter* popupClicks = nullptr;
  SceneObject* popup = nullptr;
  ui::Text* message = nullptr;
  KeyboardSink* field = nullptr;
};

// An inactive object counts as hidden, so the last command of the first run passes while the popup
// is still off.
TEST_F(ScenarioRun, RunsEveryCommandInOrder) {
  auto r0 = Run("type InputUsername AGENT01\ntap ButtonOK\nexpect Popup hidden\n");
  ASSERT_TRUE(r0.ok) << r0.message;
  EXPECT_EQ(r0.commandsRun, 3);
  EXPECT_EQ(field->text, "AGENT01");
  EXPECT_EQ(button->clicks, 1);

  popup->SetActive(true);
  auto r1 = Run("until Popup visible within 1\nexpect TextMessage text Identifiants incorrects\nwait 0.25\n");
  EXPECT_TRUE(r1.ok) << r1.message;
}

// A tap aims at the object's place on screen and the event system decides what receives it. The
// command therefore succeeds although the popup gets the click, and only the counters show the
// difference.
TEST_F(ScenarioRun, ATapOnACoveredButtonHitsTheCover) {
  popup->SetActive(true);
  auto r = Run("tap ButtonOK\n");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(button->clicks, 0);
  EXPECT_EQ(popupClicks->clicks, 1);
}

TEST_F(ScenarioRun, AFailedExpectStopsTheRunAndNamesTheLine) {
  LogCapture log;
  auto r = Run("# login\ntap ButtonOK\nexpect Popup visible\ntap ButtonOK\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.line, 3);
  EXPECT_EQ(r.commandsRun, 1);
  EXPECT_EQ(button->clicks, 1);  // line 4 never ran
  EXPECT_EQ(r.message, "login.scenario:3: expect Popup visible: no active object has this path");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "scenario: " + r.message));
}

// Each message is file, line, the command as written, then what was found. A timed-out until puts
// its limit before the last finding, "not true within 0.5 s: it is visible".
TEST_F(ScenarioRun, FailuresSayWhatWasFound) {
  popup->SetActive(true);
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"expect TextMessage text Bonjour", "login.scenario:1: expect TextMessage text Bonjour: the text is \"Identifiants incorrects\""},
      {"expect Popup hidden", "login.scenario:1: expect Popup hidden: it is visible"},
      {"expect ButtonOK text OK", "login.scenario:1: expect ButtonOK text OK: it has no text"},
      {"until Popup hidden within 0.5", "login.scenario:1: until Popup hidden within 0.5: not true within 0.5 s: it is visible"},
      {"tap Missing", "login.scenario:1: tap Missing: no active object \"Missing\""},
      {"shot home", "login.scenario:1: shot home: no renderer: screenshot \"home\" needs a window or EGL offscreen rendering"},
  };
  for (auto& c : cases) {
    LogCapture log;
    auto r = Run(c.text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.message, c.message);
  }
}

TEST_F(ScenarioRun, UntilWaitsOnTheLoopClock) {
  // Shown by a frame task 2 s from now; `until` with the default limit sees it.
  struct Shower : Component {
    ENGINE_COMPONENT(Shower)
   public:
    Ref<SceneObject> target;
    // The Ref is taken by value so the coroutine holds its own copy across the wait, and it is
    // tested afterwards because the target may be gone by then.
    static FrameTask Later(Ref<SceneObject> t) {
      co_await Seconds(2);
      if (t) t->SetActive(true);
    }
  };
  auto* s = loop.CreateObject("Shower")->AddComponent<Shower>();
  s->StartTask(Shower::Later(popup));
  double t0 = loop.TimeNow();
  auto r = Run("until Popup visible\n");
  ASSERT_TRUE(r.ok) << r.message;
  // The wait must end when the popup shows, at about 2 s, not at the 10 s limit; the 0.05 s margin
  // leaves room for whole frames.
  EXPECT_NEAR(loop.TimeNow() - t0, 2.0, 0.05);
}

// A file that cannot be read comes back as a failed result with a message, like a failed command.
TEST_F(ScenarioRun, UnreadableFileFails) {
  LogCapture log;
  auto r = ScenarioRunner(driver).RunFile("/nonexistent/dir/x.scenario");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace engine::testing::tests
