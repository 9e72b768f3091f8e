// Building and listing replacement sets.
#include "model/Exp.hpp"
#include "model/VarTransform.hpp"
#include "model/VarTransform/aliases.hpp"
#include "base/Builtin.hpp"

namespace VarTransform {

// Builds empty replacement sets, singly or n at a time, and reads filled ones back as lists or
// text. The sources come straight from the keys of the forward table; the other readers go through
// ruleList. No function here changes a set it is given.
VariableReplacements emptyReplacements() {
  return VariableReplacements{HashTable2::emptyHashTable(), HashTable3::emptyHashTable(),
                              std::make_shared<AliasGroups>()};
}

std::vector<DAE::ComponentRef> replacementSources(const VariableReplacements& repl) {
  return HashTable2::hashTableKeyList(repl.forwardTable);
}

// Collects the references found inside the target expressions, not the expressions themselves. One
// rule may add several and repeats are kept, so positions need not match those of
// replacementSources.
std::vector<DAE::ComponentRef> replacementTargets(const VariableReplacements& repl) {
  std::vector<DAE::ComponentRef> out;
  for (const auto& rule : ruleList(repl)) {
    std::vector<DAE::ComponentRef> crefs = Exp::getCrefFromExp(rule.second);
    out.insert(out.end(), crefs.begin(), crefs.end());
  }
  return out;
}

}  // namespace VarTransform

namespace VarTransform {

// Index i of both vectors belongs to the same rule.
std::pair<std::vector<DAE::ComponentRef>, std::vector<DAE::Exp>> getAllReplacements(
    const VariableReplacements& repl) {
  std::pair<std::vector<DAE::ComponentRef>, std::vector<DAE::Exp>> out;
  for (auto& [source, target] : ruleList(repl)) {
    out.first.push_back(std::move(source));
    out.second.push_back(std::move(target));
  }
  return out;
}

std::vector<VariableReplacements> emptyReplacementsArray2(long n) {
  // Must come before the cast below: -1 as size_t is a huge number, which reserve would reject
  // with an exception.
  if (n < 0) {
    print("Internal error, emptyReplacementsArray2 called with negative n!");
    fail();
  }
  std::vector<VariableReplacements> out;
  out.reserve(static_cast<size_t>(n));
  // One call per element gives each set an AliasGroups object of its own.
  for (long i = 0; i < n; ++i) out.push_back(emptyReplacements());
  return out;
}

Array<VariableReplacements> emptyReplacementsArray(long n) {
  return Array<VariableReplacements>(emptyReplacementsArray2(n));
}

std::string printReplacementTupleStr(const std::pair<DAE::ComponentRef, DAE::Exp>& rule) {
  return Exp::debugPrintComponentRefTypeStr(rule.first) + " -> " + Exp::debugPrintComponentRefExp(rule.second);
}

namespace {

// The rules joined with "\n", no newline after the last one.
std::string ruleLines(const std::vector<std::pair<DAE::ComponentRef, DAE::Exp>>& rules) {
  std::string out;
  for (size_t i = 0; i < rules.size(); ++i) {
    if (i > 0) out += "\n";
    out += printReplacementTupleStr(rules[i]);
  }
  return out;
}

}  // namespace

void dumpReplacements(const VariableReplacements& repl) {
  std::vector<std::pair<DAE::ComponentRef, DAE::Exp>> rules = ruleList(repl);
  print("Replacements: (");
  print(intString(static_cast<long>(rules.size())));
  print(")\n");
  print("=============\n");
  // Without rules this adds nothing, so the header is followed by one empty line.
  print(ruleLines(rules));
  print("\n");
}

// Builds the same text as dumpReplacements, so a change of layout has to be made in both.
std::string dumpReplacementsStr(const VariableReplacements& repl) {
  std::vector<std::pair<DAE::ComponentRef, DAE::Exp>> rules = ruleList(repl);
  return "Replacements: (" + intString(static_cast<long>(rules.size())) + ")\n=============\n" + ruleLines(rules) +
         "\n";
}

}  // namespace VarTransform
