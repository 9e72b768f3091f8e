// The alias groups of a replacement set (see VariableReplacements): the
// rules whose targets are one plain reference, grouped by that target.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/VarTransform.hpp"

namespace VarTransform {

struct AliasGroups {
  // The rules (positions in the forward table) whose target is `value`, a
  // CREF of `head`. A group that was merged into another or whose rules
  // left it has no members.
  struct Group {
    DAE::Exp value;
    DAE::ComponentRef head;
    std::vector<long> members;
  };
  // Set once a source gets a second rule: from then on every rule is kept
  // in the forward table (the groups are written out into it first).
  bool writtenOut = false;
  // By forward-table position: the rule's group, or -1.
  std::vector<long> groupOf;
  // By forward-table position: the reference the rule's source was
  // recorded under in the inverse table when the rule was stored.
  std::vector<DAE::ComponentRef> recordedUnder;
  std::vector<Group> groups;
  // The printed head of every group with members, to the group indexes.
  std::unordered_map<std::string, std::vector<long>> byHead;
};

// The rules of a set in listing order, each with its current target.
std::vector<std::pair<DAE::ComponentRef, DAE::Exp>> ruleList(const VariableReplacements& repl);

}  // namespace VarTransform
