// Kill rounds: a child changes an indexed table with memos (appends,
// replaces, deletes, commits, reindexes; exclusive and shared rounds by
// turns) and kills itself with SIGKILL at a random moment; after each round
// the table is opened again and table, memos and both indexes are checked
// against each other. Rounds alternate between a table with DBT memos and
// one with FPT memos, where the child mostly grows the memo written last
// (in place, at the end of the memo file). Prints, for each, the rounds
// survived and anything lost.
//
//   ntx_kill_bench [rounds [folder [seed]]]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "tests/runtime/kill_rounds.h"

namespace {
std::string ensureDir(const std::string& dir) {
  std::filesystem::create_directories(dir);
  return dir;
}
}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 500;
  const std::string dir = argc > 2 ? argv[2] : "/tmp";
  std::mt19937 rng(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u);
  struct Kind {
    const char* name;
    killtest::Rounds rounds;
    killtest::Outcome out;
    int clean = 0;
  };
  Kind kinds[] = {{"DBT", killtest::Rounds(ensureDir(dir + "/kill_dbt"), false), {}, 0},
                  {"FPT", killtest::Rounds(ensureDir(dir + "/kill_fpt"), true), {}, 0}};
  for (int i = 0; i < rounds; ++i) {
    Kind& k = kinds[i % 2];
    killtest::Outcome& out = k.out;
    const long before = out.lost + out.disagreements + out.badMemos + out.badRecords + out.childFailures;
    // Mostly short lives, a few long ones that reach big tables and commits.
    const long delayUs = i % 20 >= 18 ? 100000 + static_cast<long>(rng() % 400000) : 1000 + static_cast<long>(rng() % 60000);
    k.rounds.round(out, delayUs, rng());
    k.clean += before == out.lost + out.disagreements + out.badMemos + out.badRecords + out.childFailures;
  }
  bool ok = true;
  for (Kind& k : kinds) {
    const killtest::Outcome& out = k.out;
    std::printf("%s memos: rounds %d, survived %d; index files found marked and rebuilt %d; memo files with a memo "
                "past the header's next free block %d; shared appends killed before their keys %d; records at the "
                "end %ld\n",
                k.name, out.rounds, k.clean, out.marked, out.memoPastHeader, out.keylessBlanks, out.records);
    std::printf("  committed records lost %ld; index disagreements %ld; wrong memos %ld; wrong records %ld; "
                "children that failed %d\n",
                out.lost, out.disagreements, out.badMemos, out.badRecords, out.childFailures);
    if (!out.firstProblem.empty()) std::printf("  first problem: %s\n", out.firstProblem.c_str());
    ok = ok && out.firstProblem.empty();
  }
  return ok ? 0 : 1;
}
