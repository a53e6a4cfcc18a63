// The odds of a random group's runs: the chances of coming to each node
// walked down the tree, the chances of winning from each node walked up it.
#include "story/outcomes.h"

#include <string_view>
#include <unordered_map>
#include <utility>

namespace story {
namespace {

// The choice that leads from the node with key `from` to its child with key
// `to`, or 0 when it is none a random group takes (not one of '1'..'9').
char ChoiceTo(const std::string& from, const std::string& to) {
  if (to.size() != from.size() + 1) return 0;
  const char c = to.back();
  return c >= '1' && c <= '9' ? c : 0;
}

bool Stands(NodeKind kind) { return kind == NodeKind::kRoot || kind == NodeKind::kWayOn; }

}  // namespace

const NodeOdds* Outcomes::Find(std::string_view path) const {
  const auto found = index_.find(NodeKey(path));
  return found == index_.end() ? nullptr : &nodes[found->second];
}

Outcomes ComputeOutcomes(const Story& story) {
  Outcomes out;
  const std::size_t n = story.reached.size();
  if (n == 0) return out;  // a tree always holds its root; nothing to say without it
  // Positions in Story::reached, where every parent comes before its
  // children (nearest to the root first): hashed once each, so that nothing
  // below looks a node up in the ordered map.
  std::vector<const StoryNode*> node(n);
  out.nodes.resize(n);
  out.index_.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.index_.emplace(story.reached[i], i);
  for (const auto& [key, value] : story.nodes) {
    if (!value.reached) continue;
    const std::size_t i = out.index_.at(key);
    node[i] = &value;
    out.nodes[i].path = value.path;
  }

  // The choices 1-9 of every node a group stands on, as (child, choice),
  // node i's from first_choice[i] to first_choice[i + 1].
  std::vector<std::pair<std::size_t, char>> choice;
  std::vector<std::size_t> first_choice(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    first_choice[i] = choice.size();
    if (!Stands(node[i]->kind)) continue;
    for (const std::string& child : node[i]->children)
      if (const char c = ChoiceTo(story.reached[i], child)) choice.emplace_back(out.index_.at(child), c);
  }
  first_choice[n] = choice.size();
  const auto choices_of = [&](std::size_t i) { return first_choice[i + 1] - first_choice[i]; };

  // Down the tree: each choice of a node takes an equal share of its visits.
  out.nodes[0].visit = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t m = choices_of(i);
    for (std::size_t k = first_choice[i]; k < first_choice[i + 1]; ++k)
      out.nodes[choice[k].first].visit = out.nodes[i].visit / static_cast<double>(m);
  }
  // Up the tree: an ending wins, a dead end does not, a node with choices
  // wins as the mean of its choices. A node with none keeps the group for
  // ever and never wins.
  for (std::size_t i = n; i-- > 0;) {
    if (node[i]->kind == NodeKind::kEnding) {
      out.nodes[i].win = 1;
    } else if (Stands(node[i]->kind) && choices_of(i) > 0) {
      double sum = 0;
      for (std::size_t k = first_choice[i]; k < first_choice[i + 1]; ++k) sum += out.nodes[choice[k].first].win;
      out.nodes[i].win = sum / static_cast<double>(choices_of(i));
    }
  }

  out.run_ends = choices_of(0) > 0;
  for (std::size_t i = 0; i < n; ++i) {
    const NodeOdds& odds = out.nodes[i];
    if (i > 0) out.steps_per_run += odds.visit;
    if (node[i]->kind == NodeKind::kEnding) out.endings.push_back({odds.path, odds.visit});
    if (node[i]->kind == NodeKind::kDeadEnd) out.deaths.push_back({odds.path, odds.visit});
    for (std::size_t k = first_choice[i]; k < first_choice[i + 1]; ++k) {
      const NodeOdds& to = out.nodes[choice[k].first];
      out.choices.push_back({odds.path, to.path, choice[k].second, to.visit, 1 - to.win, to.visit * (1 - to.win)});
    }
  }
  if (out.run_ends) {
    const double p = out.nodes[0].win;
    out.win_per_run = p;
    out.death_per_run = 1 - p;
    if (p > 0) {
      out.deaths_before_win = (1 - p) / p;
      out.steps_to_win = out.steps_per_run / p;
      out.seconds_to_win = (2 * (out.steps_per_run - 1) + (1 - p)) / p;
    }
  }

  // The deadliest few, kept in order while the choices go by once.
  for (std::size_t k = 0; k < out.choices.size(); ++k) {
    const double weight = out.choices[k].taken_then_death;
    if (weight <= 0) continue;
    auto& top = out.deadliest;
    std::size_t at = top.size();
    while (at > 0 && out.choices[top[at - 1]].taken_then_death < weight) --at;
    if (at >= kDeadliestChoices) continue;
    top.insert(top.begin() + static_cast<std::ptrdiff_t>(at), k);
    if (top.size() > kDeadliestChoices) top.pop_back();
  }
  return out;
}

}  // namespace story
