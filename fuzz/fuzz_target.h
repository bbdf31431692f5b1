#pragma once
// One fuzz target: a function of a byte string that must never crash, hang, leak or
// trip a sanitizer, whatever the bytes.
//
//   PALMARES_FUZZ_TARGET(dds) { engine::media::ParseDds(data, size); return 0; }
//
// Built two ways from the same source:
// - with clang and -DPALMARES_LIBFUZZER (make fuzz): the body is libFuzzer's
//   LLVMFuzzerTestOneInput, one executable per target, under ASan and UBSan;
// - in the normal build: the body is registered by name in fuzz_replay, which replays the
//   target's committed corpus and a fixed number of seeded mutations of it (ctest).
// A target keeps no state from one input to the next except what it builds once (a
// seeded database, a font), so an input that fails replays alone.
#include <cstddef>
#include <cstdint>

#ifdef PALMARES_LIBFUZZER
#define PALMARES_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#else
namespace fuzzsupport {
using Entry = int (*)(const uint8_t* data, size_t size);
struct Registrar {
  Registrar(const char* name, Entry entry);
};
}  // namespace fuzzsupport
#define PALMARES_FUZZ_TARGET(name)                                               \
  static int FuzzEntry_##name(const uint8_t* data, size_t size);                 \
  static const fuzzsupport::Registrar fuzzRegistrar_##name(#name, FuzzEntry_##name); \
  static int FuzzEntry_##name(const uint8_t* data, size_t size)
#endif
