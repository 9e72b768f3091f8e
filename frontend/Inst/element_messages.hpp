// The messages of a component instantiated more than once in the same
// instance (see element_messages.cpp).
#pragma once
// Include after frontend/Inst.hpp.

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "frontend/Prefix.hpp"
#include "model/SCode.hpp"
#include "util/ScopedValue.hpp"

namespace Inst {

// Messages of a component instantiated more than once in the same instance.
// The key names the component of an instance (the instance prefix, the name
// and the declaration's position).
std::string elementKey(const Prefix::Prefix& pre, const SCode::COMPONENT& comp);
// Called after an attempt at the component, with the checkpoint set before
// the attempt still set: takes the attempt's messages, drops those that
// repeat exactly a message an earlier attempt at the same component queued
// and that is still queued, and queues the rest again.
// Gives the full forms of the messages it dropped.
std::vector<std::string> dropRepeatsOfElement(const std::string& key);
// As dropRepeatsOfElement, after a late update of the component that
// failed: what it queued is held for the component's own turn.
void dropRepeatsOfFailedUpdate(const std::string& key);
// After the component's own turn succeeded (it dropped the repeats given):
// the messages that failed updates of it queued, and that the turn did not
// say again, are noted as replaced.
void ownTurnSucceeded(const std::string& key, const std::vector<std::string>& repeated);
// Forgets the attempts (a new instantiation starts).
void forgetElementMessages();
// Forgets the failed class instantiations kept for repeats (a new
// instantiation starts).
void forgetFailedInstances();
// Forgets all one instantiation keeps for the next (a program is
// translated, or an instantiation starts): the instantiation cache, the
// set-ups of package constants, the failed instantiations kept for repeats
// and the functions named through components, whose names (l1.Medium.g)
// are those of the components of one instantiation.
void forgetInstantiations();
// What a computation read of the attempts recorded before it began, and
// what it recorded: a failure kept for a repeat stands for the computation
// only where the same reads give the same answers.
struct ElementReads {
  // A component's key, a message's full form, and whether an attempt
  // before the reading had queued it.
  std::vector<std::tuple<std::string, std::string, bool>> seen;
  // The messages recorded for components, in order.
  std::vector<std::pair<std::string, std::string>> touched;
  // The attempts were forgotten meanwhile: the reads do not tell.
  bool spoiled = false;
};
// Starts a reading; readings nest.
void beginElementReads();
// Ends the innermost reading.
ElementReads endElementReads();
// Ends the innermost reading when its reads are not wanted.
void discardElementReads();
// Whether the reads give the same answers now, for a computation starting
// here; the checks are reads of the readings under way.
bool elementReadsHold(const ElementReads& reads);
// What the keys of components made now start with.
std::string elementKeyContext();
// Records what the reading recorded, as the computation would.
void applyElementReads(const ElementReads& reads);
// The instance prefix of the class whose elements the late update types,
// for the keys of the components it updates.
struct UpdatePrefixScope : Util::ScopedValue<Prefix::Prefix> {
  explicit UpdatePrefixScope(const Prefix::Prefix& pre);
};
const Prefix::Prefix& currentUpdatePrefix();

// A base class instantiated as a trial without a prefix stands for the class
// whose instance has the given prefix: the components it instantiates are
// keyed as that instance's, while the scope lives.
struct ElementKeyBase : Util::ScopedValue<std::string> {
  explicit ElementKeyBase(const Prefix::Prefix& pre);
};

}  // namespace Inst
