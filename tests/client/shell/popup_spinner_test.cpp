// The message box and the spinner of the real scene, worked through the event system.
#include <gtest/gtest.h>

#include "client/data/popup_port.h"
#include "client/ui/loading_spin_handler.h"
#include "client/ui/popup_handler.h"
#include "engine/device/device_services.h"
#include "engine/ui/canvas_group.h"
#include "tests/client/shell/app_harness.h"

namespace {

class PopupTest : public ::testing::Test {
 protected:
  // Each test begins on the login screen with the sound record emptied, so the play counts below
  // cover only what the test itself does.
  void SetUp() override {
    app.Start();
    ASSERT_TRUE(d().WaitUntil([&] { return d().IsVisible("LoginScreen"); }, 2)) << d().LastError();
    popups = PopupHandler::Instance();
    ASSERT_NE(popups, nullptr);
    app.Audio().Clear();
  }
  engine::testing::Driver& d() { return app.Driver(); }
  AppHarness app;
  PopupHandler* popups = nullptr;
};

TEST_F(PopupTest, OkPopupShowsOnlyOkAndClosesWithThePositiveSound) {
  int validated = 0;
  // The cancel action fails the test if it ever runs, which also covers the closing of the box by
  // its OK button.
  popups->DisplayPopup(e_PopupType::Ok, "Titre", "Texte", [&] { ++validated; }, [&] { FAIL() << "cancel ran"; });
  d().Frames(1);
  EXPECT_TRUE(d().IsVisible("Popup"));
  EXPECT_EQ(d().TextOf("TextTitle"), "Titre");
  EXPECT_EQ(d().TextOf("TexteInfos"), "Texte");
  EXPECT_EQ(d().TextOf("TextOK"), "OK");
  EXPECT_FALSE(d().IsVisible("ButtonValidate"));
  EXPECT_FALSE(d().IsVisible("ButtonCancel"));
  ASSERT_TRUE(d().Tap("ButtonOK")) << d().LastError();
  EXPECT_EQ(validated, 1);
  EXPECT_FALSE(d().IsVisible("Popup"));
  EXPECT_EQ(app.Audio().PlayCount("positif"), 1);
}

// Both actions are left out here: the button has to cope with having nothing to call and still
// close the box.
TEST_F(PopupTest, OkPopupWithoutActionsStillCloses) {
  popups->DisplayPopup(e_PopupType::Ok, "T", "I");
  ASSERT_TRUE(d().Tap("ButtonOK"));
  EXPECT_FALSE(d().IsVisible("Popup"));
}

TEST_F(PopupTest, CancelRunsOnlyTheCancelActionWithTheNegativeSound) {
  int validated = 0, cancelled = 0;
  popups->DisplayPopup(e_PopupType::ValidateCancel, "T", "I", [&] { ++validated; }, [&] { ++cancelled; });
  d().Frames(1);
  EXPECT_EQ(d().TextOf("TextValidate"), "Valider");
  EXPECT_EQ(d().TextOf("TextCancel"), "Annuler");
  EXPECT_FALSE(d().IsVisible("ButtonOK"));
  ASSERT_TRUE(d().Tap("ButtonCancel"));
  EXPECT_EQ(validated, 0);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(app.Audio().PlayCount("negatif"), 1);
  EXPECT_EQ(app.Audio().PlayCount("positif"), 0);
  EXPECT_FALSE(d().IsVisible("Popup"));
}

// There is one box and no queue: the second call takes over the texts, the buttons and the
// actions. Both actions of the first popup raise the same counter, so first == 0 shows that
// neither ran.
TEST_F(PopupTest, ASecondPopupReplacesTheFirstAndItsActions) {
  int first = 0, second = 0;
  popups->DisplayPopup(e_PopupType::ValidateCancel, "A", "a", [&] { ++first; }, [&] { ++first; });
  popups->DisplayPopup(e_PopupType::Ok, "B", "b", [&] { ++second; });
  d().Frames(1);
  EXPECT_EQ(d().TextOf("TextTitle"), "B");
  EXPECT_FALSE(d().IsVisible("ButtonValidate"));
  ASSERT_TRUE(d().Tap("ButtonOK"));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// The box runs its action first and closes afterwards. The inner popup is therefore set up while
// the box is still open and is closed by the same tap, so its action is never reached. Code that
// wants a follow-up popup cannot simply open it from a validate action.
TEST_F(PopupTest, APopupOpenedByAValidateActionIsClosedRightAfter) {
  int inner = 0;
  popups->DisplayPopup(e_PopupType::Ok, "A", "a", [&] {
    popups->DisplayPopup(e_PopupType::Ok, "B", "b", [&] { ++inner; });
  });
  ASSERT_TRUE(d().Tap("ButtonOK"));
  EXPECT_FALSE(d().IsVisible("Popup"));
  EXPECT_EQ(inner, 0);
}

TEST_F(PopupTest, TheBoxCoversTheScreenBehindIt) {
  popups->DisplayPopup(e_PopupType::Ok, "T", "I");
  d().Frames(1);
  // A tap on the login button lands on the popup's scrim, not on the button.
  ASSERT_TRUE(d().Tap("LoginButton"));
  // A login that got through would put a request on the wait count; zero is read as the sign that
  // the tap never reached the button.
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0);
  EXPECT_TRUE(d().IsVisible("Popup"));
  EXPECT_EQ(d().TextOf("TexteInfos"), "I");
}

// The back key's question while the spinner holds the screen: it sits above the spinner,
// and « Annuler » answers it.
TEST_F(PopupTest, TheQuitQuestionOpensAboveTheSpinnerAndCancelIsHeard) {
  // The quit request is read through free functions and not through the app, so it is cleared
  // first to keep an earlier test's request out of the check below.
  engine::device::ClearQuitRequest();
  PopupPort::RaiseWaiting();
  d().Frames(1);
  ASSERT_TRUE(d().IsVisible("Spinner"));
  d().PressKey(engine::Key::Escape);
  ASSERT_TRUE(d().IsVisible("Popup"));
  EXPECT_EQ(d().TextOf("TextTitle"), "Quitter Palmarès");
  ASSERT_TRUE(d().Tap("ButtonCancel"));
  EXPECT_FALSE(d().IsVisible("Popup"));
  EXPECT_EQ(app.Audio().PlayCount("negatif"), 1);
  EXPECT_FALSE(engine::device::QuitRequested());
  // Answering the question leaves the wait count alone: the spinner raised above still shows until
  // the matching LowerWaiting.
  EXPECT_TRUE(d().IsVisible("Spinner"));
  PopupPort::LowerWaiting();
}

// A popup the screen needs (its OK leads somewhere) survives the back key: the quit
// question goes over it and « Annuler » brings it back, actions included.
TEST_F(PopupTest, TheQuitQuestionComesBackToThePopupItCovered) {
  engine::device::ClearQuitRequest();
  int validated = 0;
  popups->DisplayPopup(e_PopupType::Ok, "Impossible", "Reconnectez-vous", [&] { ++validated; });
  d().Frames(1);
  d().PressKey(engine::Key::Escape);
  EXPECT_EQ(d().TextOf("TextTitle"), "Quitter Palmarès");
  // The back key again answers the question: the covered popup is back.
  d().PressKey(engine::Key::Escape);
  EXPECT_EQ(d().TextOf("TextTitle"), "Impossible");
  // The question is opened a second time so that both ways of refusing it, the back key and the
  // cancel button, are seen to restore the covered popup.
  d().PressKey(engine::Key::Escape);
  ASSERT_TRUE(d().Tap("ButtonCancel"));
  ASSERT_TRUE(d().IsVisible("Popup"));
  EXPECT_EQ(d().TextOf("TextTitle"), "Impossible");
  EXPECT_EQ(d().TextOf("TexteInfos"), "Reconnectez-vous");
  EXPECT_TRUE(d().IsVisible("ButtonOK"));
  EXPECT_FALSE(d().IsVisible("ButtonCancel"));
  // A popup shown while the question is up waits under it, in place of the covered one.
  d().PressKey(engine::Key::Escape);
  // The action adds 10 where the covered popup's adds 1, so the final value tells which ran: 10
  // means only this one, while 1 or 11 would mean that the replaced action was still held.
  popups->DisplayPopup(e_PopupType::Ok, "Plus tard", "b", [&] { validated += 10; });
  d().Frames(1);
  EXPECT_EQ(d().TextOf("TextTitle"), "Quitter Palmarès");
  // Refusing the question uncovers the waiting popup in its latest state, so "Plus tard" appears
  // and "Impossible" is gone for good.
  ASSERT_TRUE(d().Tap("ButtonCancel"));
  EXPECT_EQ(d().TextOf("TextTitle"), "Plus tard");
  ASSERT_TRUE(d().Tap("ButtonOK"));
  EXPECT_EQ(validated, 10);
  EXPECT_FALSE(d().IsVisible("Popup"));
  EXPECT_FALSE(engine::device::QuitRequested());
}

TEST_F(PopupTest, SpinnerCountTable) {
  auto* spinner = LoadingSpinHandler::Instance();
  ASSERT_NE(spinner, nullptr);
  auto* group = spinner->GetComponent<engine::ui::CanvasGroup>();
  // Each step writes a count, then gives the count read back and whether the spinner shows.
  // Writing -1 stores 0, and the next write of 1 shows the spinner again.
  struct Step {
    int write;
    int stored;
    bool shown;
  } steps[] = {{1, 1, true}, {2, 2, true}, {1, 1, true}, {0, 0, false}, {-1, 0, false}, {1, 1, true}, {0, 0, false}};
  for (const auto& s : steps) {
    spinner->SetInstanceWaitingAmount(s.write);
    EXPECT_EQ(spinner->InstanceWaitingAmount(), s.stored) << s.write;
    EXPECT_EQ(spinner->Spinner->ActiveSelf(), s.shown) << s.write;
    // Visibility has three parts that must agree: the active spinner object, the group's alpha and
    // its blocking of taps. If blocking stayed on at zero, an unseen layer would swallow every
    // tap.
    EXPECT_EQ(group->blocksRaycasts, s.shown);
    EXPECT_FLOAT_EQ(group->alpha, s.shown ? 1.f : 0.f);
  }
}

TEST_F(PopupTest, DataRequestsReachTheSceneSpinnerThroughThePort) {
  PopupPort::RaiseWaiting();
  PopupPort::RaiseWaiting();
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 2);
  PopupPort::LowerWaiting();
  PopupPort::LowerWaiting();
  // One more lowering than there were raises: the count goes 2, 1, 0 and stays at 0, so an
  // unmatched release cannot hide the spinner of a later request.
  PopupPort::LowerWaiting();
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0);
  EXPECT_FALSE(d().IsVisible("Spinner"));
  // The port is given term keys, and the title comes out as the French text, so the translation
  // happens on the way to the box.
  PopupPort::Current().ShowOkPopup("ERROR/ERROR_TITLE", "ERROR/ERROR_INFOS_LOAD");
  d().Frames(1);
  EXPECT_EQ(d().TextOf("TextTitle"), "Erreur");
}

}  // namespace
