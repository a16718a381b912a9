// Kill rounds: a child changes an indexed table with memos (appends,
// replaces, deletes, commits, reindexes; exclusive and shared rounds by
// turns) and kills itself with SIGKILL at a random moment; after each round
// the table is opened again and table, memos and both indexes are checked
// against each other. Prints the rounds survived and anything lost.
//
//   ntx_kill_bench [rounds [folder [seed]]]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/runtime/kill_rounds.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 500;
  const std::string dir = argc > 2 ? argv[2] : "/tmp";
  std::mt19937 rng(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u);
  killtest::Rounds r(dir);
  killtest::Outcome out;
  int clean = 0;
  for (int i = 0; i < rounds; ++i) {
    const long before = out.lost + out.disagreements + out.badMemos + out.badRecords + out.childFailures;
    // Mostly short lives, a few long ones that reach big tables and commits.
    const long delayUs = i % 10 == 9 ? 100000 + static_cast<long>(rng() % 400000) : 1000 + static_cast<long>(rng() % 60000);
    r.round(out, delayUs, rng());
    clean += before == out.lost + out.disagreements + out.badMemos + out.badRecords + out.childFailures;
  }
  std::printf("rounds %d, survived %d; index files found marked and rebuilt %d; records at the end %ld\n", out.rounds,
              clean, out.marked, out.records);
  std::printf("committed records lost %ld; index disagreements %ld; wrong memos %ld; wrong records %ld; "
              "children that failed %d\n",
              out.lost, out.disagreements, out.badMemos, out.badRecords, out.childFailures);
  if (!out.firstProblem.empty()) std::printf("first problem: %s\n", out.firstProblem.c_str());
  return out.firstProblem.empty() ? 0 : 1;
}
