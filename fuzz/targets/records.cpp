// The JSON binding of every record family the client reads from its server, through the
// loader's own entry point (ReadRecord). The first byte picks the family; the rest is the
// body. A body either reads or yields none with a reason: never a crash nor an exception.
#include <string>
#include <string_view>
#include <vector>

#include "client/core/data_loader_module.h"
#include "client/data/avatar.h"
#include "client/data/gauge.h"
#include "client/data/player_details.h"
#include "client/data/player_groups.h"
#include "client/data/reference_records.h"
#include "client/data/relation_records.h"
#include "client/data/social_records.h"
#include "client/data/theme.h"
#include "client/performance/page.h"
#include "client/performance/ranking_cell.h"
#include "fuzz/fuzz_target.h"

namespace {

template <class T>
void ReadAndWriteBack(std::string_view body) {
  std::string reason;
  auto record = Root::Modules::DataLoader::ReadRecord<T>(body, &reason);
  if (!record) return;
  // What reads must also write and print (the log's text form, the save of an edit).
  (void)engine::json::Write(*record);
  if constexpr (requires { engine::json::ToText(*record); }) (void)engine::json::ToText(*record);
}

using Reader = void (*)(std::string_view);
const Reader kFamilies[] = {
    ReadAndWriteBack<PlayerDetails>,          ReadAndWriteBack<std::vector<Center>>,
    ReadAndWriteBack<std::vector<Gauge>>,     ReadAndWriteBack<std::vector<Job>>,
    ReadAndWriteBack<std::vector<Team>>,      ReadAndWriteBack<std::vector<Unit>>,
    ReadAndWriteBack<PlayerShortGroup>,       ReadAndWriteBack<PlayerDetailsGroup>,
    ReadAndWriteBack<Token>,                  ReadAndWriteBack<ConversationGroup>,
    ReadAndWriteBack<MessagesGroup>,          ReadAndWriteBack<BattlesGroup>,
    ReadAndWriteBack<ChallengesGroup>,        ReadAndWriteBack<Message>,
    ReadAndWriteBack<Battle>,                 ReadAndWriteBack<Challenge>,
    ReadAndWriteBack<CustomizationsGroup>,    ReadAndWriteBack<std::vector<Base>>,
    ReadAndWriteBack<Avatar>,                 ReadAndWriteBack<std::vector<Theme>>,
    ReadAndWriteBack<Page>,                   ReadAndWriteBack<std::vector<RankingCell>>,
    ReadAndWriteBack<std::vector<JobGauges>>, ReadAndWriteBack<std::vector<GaugeJobs>>,
    ReadAndWriteBack<User>,                   ReadAndWriteBack<std::vector<Poke>>,
};

}  // namespace

PALMARES_FUZZ_TARGET(records) {
  if (size == 0) return 0;
  const size_t family = data[0] % (sizeof kFamilies / sizeof kFamilies[0]);
  kFamilies[family](std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  return 0;
}
