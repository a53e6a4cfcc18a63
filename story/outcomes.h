// The exact odds of how a story plays for a group that takes each choice
// open to it with equal chance: per run, per node, per choice, and over a
// whole game that starts again after every death until it reaches an ending.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "story/story.h"

namespace story {

// A run begins with the group on the root [1]. On a node P the choices open
// to it are the characters '1' to '9' for which P + c is a node of the tree
// (a section with a 剧情, as Story::nodes holds them); the group takes each
// with the same chance. Taking c leads to Q = P + c, one accepted step: Q is
// an ending or a dead end and the run ends there, or Q has a way on and the
// group stands on it (NodeKind as BuildStory gives it). Other choices ("0",
// letters, two-byte characters) are never taken, and refused or pointless
// messages are not steps. A root with no choice 1-9 leaves the group on [1]
// for ever: such a run never ends, neither way, and takes no step.
//
// Every figure is exact up to double rounding (a chance below the least
// double, an ending behind a thousand halvings, reads as 0) and computed in
// time linear in the size of the tree, without recursion.

// The figures of one reached node.
struct NodeOdds {
  std::string path;  // StoryNode::path
  // The chance that a run comes to this node (the root: 1).
  double visit = 0;
  // The chance that a group on this node (just arrived, or standing on it)
  // ends this run at an ending: 1 at an ending, 0 at a dead end, on a node
  // with a way on the mean over its choices; on the root the win per run.
  double win = 0;
};

// One choice c at a node P a group stands on (the root or a way on).
struct ChoiceOdds {
  std::string from;  // P's path
  std::string to;    // Q's path: P + c
  char choice = '1';
  // The chance that a run takes this choice: NodeOdds::visit of Q.
  double taken = 0;
  // The chance that a run that takes it ends in a death: 1 - win of Q.
  double death = 0;
  // The chance that a run takes it and then ends in a death: taken * death.
  // This ranks the deadliest choices: a run that passes here and dies is
  // counted once for every choice it took, so a choice near the root
  // collects the deaths of its whole branch and shows where a deadly branch
  // begins, and the figures read as shares of all runs, like the deaths'.
  double taken_then_death = 0;
};

// An ending or a dead end, and the chance that a run ends there.
struct EndOdds {
  std::string path;
  double probability = 0;
};

struct Outcomes {
  // False when the root offers no choice 1-9: then every chance below is 0
  // and the figures of a whole game are absent.
  bool run_ends = false;
  // Per run: the chance p of an ending, of a death (1 - p when a run ends),
  // and the expected number of accepted steps.
  double win_per_run = 0;
  double death_per_run = 0;
  double steps_per_run = 0;

  // Over a whole game, a group that starts again after every death until it
  // wins; absent when p = 0 (no game ends).
  // The expected deaths before the win: (1 - p) / p.
  std::optional<double> deaths_before_win;
  // The expected accepted steps until the win (Wald's identity): steps per
  // run / p.
  std::optional<double> steps_to_win;
  // The expected least playing time in seconds, from the first accepted
  // step to the ending's reply, for a group that sends each step as soon as
  // the step plugin takes it. A step is refused less than two seconds after
  // the last step that moved the group on (a step onto a way on writes the
  // time; a death or an ending does not), and a death's reply comes after a
  // wait of one second. So within a run each step after the first waits 2 s;
  // the first step of a run after a death waits for nothing more (at least
  // 3 s have passed since the last step that moved the group on); each death
  // adds 1 s. A game of N runs with K steps in all takes
  // 2 (K - N) + (N - 1) seconds, and in expectation (E[N] = 1/p)
  //   2 (steps_to_win - 1/p) + deaths_before_win = (2 (steps per run - 1) + 1 - p) / p.
  // Time stamps hold whole seconds, so a step may be taken as little as just
  // over a second after the last one, depending on where in its second that
  // one fell; the figure counts the full two seconds that the pause names.
  std::optional<double> seconds_to_win;

  // Every reached ending and dead end (StoryNode::reached), in the order of
  // Story::reached. One reached only through other choices than 1-9 has the
  // chance 0.
  std::vector<EndOdds> endings;
  std::vector<EndOdds> deaths;
  // Every reached node, in the order of Story::reached.
  std::vector<NodeOdds> nodes;
  // Every choice 1-9 at each node a group stands on, in the order of `nodes`
  // and then of the choices.
  std::vector<ChoiceOdds> choices;
  // The indices in `choices` of the (at most) five with the largest
  // taken_then_death above 0, the largest first, then in the order of
  // `choices`.
  std::vector<std::size_t> deadliest;

  // The figures of the node at `path` (any letter case, as NodeKey), or null
  // when it is not a reached node.
  const NodeOdds* Find(std::string_view path) const;

 private:
  friend Outcomes ComputeOutcomes(const Story& story);
  std::unordered_map<std::string, std::size_t> index_;  // NodeKey -> position in `nodes`
};

// How many of the deadliest choices Outcomes keeps.
constexpr std::size_t kDeadliestChoices = 5;

Outcomes ComputeOutcomes(const Story& story);

}  // namespace story
