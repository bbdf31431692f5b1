#pragma once
// `palmares --scene reward-elements`: the prizes a gold bet of 1 can win on the fortune wheel,
// one reward line each (ui_RewardElement: quantities, name, picture). The session services are
// installed by the caller; the scene logs in with the stored token of its data folder.
namespace engine {
class Loop;
}

void BuildRewardElementsScene(engine::Loop& loop);
