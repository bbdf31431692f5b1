#pragma once
// The lines of the social page's lists, built in code: a conversation line, a message
// bubble, a battle card and a challenge card. User texts go into labels that read no
// rich-text tags. Each line is a child of a vertical list's content, its height given to
// the layout.
#include <functional>
#include <string>

#include "client/core/date_time.h"
#include "client/data/social_records.h"
#include "client/social/social_text.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"

namespace social {

// A label that shows its text as typed ("<b>" stays "<b>").
engine::ui::Text* UserLabel(engine::SceneObject* parent, const std::string& name, const std::string& text, float size,
                            engine::ui::Color color, bool bold = false);

// Removes every line of a list at once.
void ClearList(engine::SceneObject* list);

// Named "Conversation<id>"; children "Names", "LastMessage", "Time", "Unread" (the dot).
engine::SceneObject* ConversationRow(engine::SceneObject* list, const Conversation& conversation, int64_t me,
                                     const DateTime& now, std::function<void()> onOpen);
// Named "Message<id>": the user's own on the right, others' on the left with the sender's name.
engine::SceneObject* MessageBubble(engine::SceneObject* list, const Message& message, bool mine, const DateTime& now);

struct BattleActions {
  std::function<void()> accept, reject, cancel, mask;  // empty: no such button
};
// Named "Battle<id>"; children "Title", "Gauge", "Period", "Stake", "Values", "Status" and
// the buttons "Accept", "Reject", "Cancel", "Mask".
engine::SceneObject* BattleCard(engine::SceneObject* list, const Battle& battle, const Viewer& viewer,
                                const BattleActions& actions);
// Named "Challenge<id>"; children "Name", "Target", "Gauges", "Period", "Objective",
// "Rewards", "Winner" (« Vous avez gagné ») and the button "Mask".
engine::SceneObject* ChallengeCard(engine::SceneObject* list, const Challenge& challenge, std::function<void()> onMask);

// A line at the end of a list: a centred button (« Voir plus » …).
engine::SceneObject* ListButton(engine::SceneObject* list, const std::string& name, const std::string& caption,
                                std::function<void()> onClick);

}  // namespace social
