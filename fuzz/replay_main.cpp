// fuzz_replay TARGET CORPUS_DIR [--mutations N] [--seed S]
//
// Runs one registered fuzz target over every file of its corpus, then over N inputs
// made by mutating corpus files the way libFuzzer does (bit flips, byte changes,
// inserted and erased runs, splices of two files, cuts, interesting numbers), drawn
// from a fixed seed so a failure replays. A crash is a failed test; the input that was
// running is written to fuzz-failure-<target> in the working folder first.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace fuzzsupport {

static std::map<std::string, Entry>& Targets() {
  static std::map<std::string, Entry> targets;
  return targets;
}

Registrar::Registrar(const char* name, Entry entry) { Targets()[name] = entry; }

}  // namespace fuzzsupport

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The input running now, written out by the signal handler when the target crashes.
const Bytes* running = nullptr;
char failurePath[512];

extern "C" void OnCrash(int sig) {
  if (running) {
    int fd = ::open(failurePath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      [[maybe_unused]] ssize_t n = ::write(fd, running->data(), running->size());
      ::close(fd);
    }
    static const char note[] = "fuzz_replay: crash; the input is in the fuzz-failure file\n";
    [[maybe_unused]] ssize_t n = ::write(2, note, sizeof note - 1);
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void Run(fuzzsupport::Entry entry, const Bytes& input) {
  running = &input;
  entry(input.data(), input.size());
  running = nullptr;
}

Bytes Mutate(const std::vector<Bytes>& corpus, std::mt19937_64& rng) {
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  Bytes out = corpus[pick(corpus.size())];
  const int rounds = 1 + static_cast<int>(pick(4));
  static const uint8_t interesting[] = {0, 1, 0x7f, 0x80, 0xff, '"', '{', '[', '<', '>', '\\', '=', '&', '%', ',', ':', '\n'};
  static const char* tokens[] = {"\"", "{", "}", "[", "]", "null", "true", "-1", "1e308", "99999999999999999999",
                                 "\\u0000", "%00", "<b>", "</b>", "<color=", "<sprite=", "<size=", "=", "&", "%",
                                 "\xff\xfe", "-9223372036854775808"};
  for (int r = 0; r < rounds; ++r) {
    switch (pick(9)) {
      case 0:  // flip a bit
        if (!out.empty()) out[pick(out.size())] ^= static_cast<uint8_t>(1u << pick(8));
        break;
      case 1:  // any byte
        if (!out.empty()) out[pick(out.size())] = static_cast<uint8_t>(rng());
        break;
      case 2:  // an interesting byte
        if (!out.empty()) out[pick(out.size())] = interesting[pick(sizeof interesting)];
        break;
      case 3: {  // erase a run
        if (out.empty()) break;
        size_t at = pick(out.size());
        size_t n = std::min(out.size() - at, 1 + pick(16));
        out.erase(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(at + n));
        break;
      }
      case 4: {  // insert a token
        const char* t = tokens[pick(std::size(tokens))];
        out.insert(out.begin() + static_cast<long>(pick(out.size() + 1)), t, t + std::strlen(t));
        break;
      }
      case 5: {  // duplicate a run (nesting, long values)
        if (out.empty()) break;
        size_t at = pick(out.size());
        size_t n = std::min(out.size() - at, 1 + pick(64));
        Bytes run(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(at + n));
        for (size_t k = 0, times = 1 + pick(8); k < times; ++k) out.insert(out.begin() + static_cast<long>(at), run.begin(), run.end());
        break;
      }
      case 6:  // cut
        out.resize(pick(out.size() + 1));
        break;
      case 7: {  // splice with another file
        const Bytes& other = corpus[pick(corpus.size())];
        if (other.empty()) break;
        size_t from = pick(other.size());
        size_t at = pick(out.size() + 1);
        out.resize(at);
        out.insert(out.end(), other.begin() + static_cast<long>(from), other.end());
        break;
      }
      case 8: {  // a little-endian number in place (sizes and counts of binary headers)
        if (out.size() < 4) break;
        size_t at = pick(out.size() - 3);
        static const uint32_t values[] = {0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0x10000, 4096, 65535};
        uint32_t v = values[pick(std::size(values))];
        std::memcpy(out.data() + at, &v, 4);
        break;
      }
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fuzz_replay TARGET CORPUS_DIR [--mutations N] [--seed S]\n");
    return 2;
  }
  const std::string name = argv[1];
  const std::filesystem::path folder = argv[2];
  long mutations = 0;
  unsigned long long seed = 1;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--mutations") == 0) mutations = std::atol(argv[i + 1]);
    if (std::strcmp(argv[i], "--seed") == 0) seed = std::strtoull(argv[i + 1], nullptr, 10);
  }
  auto& targets = fuzzsupport::Targets();
  auto it = targets.find(name);
  if (it == targets.end()) {
    std::fprintf(stderr, "fuzz_replay: no target \"%s\"\n", name.c_str());
    return 2;
  }
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "fuzz_replay: no corpus in %s\n", folder.c_str());
    return 2;
  }
  std::snprintf(failurePath, sizeof failurePath, "fuzz-failure-%s", name.c_str());
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, OnCrash);
  std::vector<Bytes> corpus;
  for (const auto& file : files) {
    corpus.push_back(ReadFile(file));
    Run(it->second, corpus.back());
  }
  std::mt19937_64 rng(seed);
  for (long i = 0; i < mutations; ++i) Run(it->second, Mutate(corpus, rng));
  std::printf("fuzz_replay %s: %zu corpus files, %ld mutations, no failure\n", name.c_str(), corpus.size(), mutations);
  return 0;
}
