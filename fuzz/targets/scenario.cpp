// The scenario file reader: any text parses into commands or one error naming a line.
#include <string_view>

#include "engine/testing/scenario.h"
#include "fuzz/fuzz_target.h"

PALMARES_FUZZ_TARGET(scenario) {
  (void)engine::testing::ParseScenario(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
