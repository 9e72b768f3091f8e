// Connection-set operations not built yet: each fails.
#include "frontend/Connect.hpp"

namespace Connect {

// Gives connection-set operations a body that ends in fail() before any argument is looked at. The
// parameters are unnamed because nothing reads them, and no state is read or changed on the way.
// The functions with a result type have no return statement, which holds only because fail() does
// not come back; sets.cpp leans on the same thing when it uses a pointer right after a check that
// calls fail(). A program may hold one definition of a signature, so a body here and one of the
// same signature elsewhere, as for addEqu in sets.cpp, cannot be linked together.
Sets addEqu(const Sets&, const DAE::ComponentRef&, const DAE::ComponentRef&,
            const DAE::ElementSource&) {
  fail();
}
Sets addFlow(const Sets&, const DAE::ComponentRef&, Face, const DAE::ComponentRef&, Face,
             const DAE::ElementSource&) {
  fail();
}
Sets addArrayFlow(const Sets&, const DAE::ComponentRef&, Face, const DAE::ComponentRef&, Face, long,
                  const DAE::ElementSource&) {
  fail();
}
Sets addMultiArrayEqu(const Sets&, const DAE::ComponentRef&, const DAE::ComponentRef&,
                      const std::vector<long>&, const DAE::ElementSource&) {
  fail();
}
Sets addDeletedComponent(bool, const DAE::ComponentRef&, const Sets&) { fail(); }
Set findEquSet(const Sets&, const DAE::ComponentRef&, const DAE::ElementSource&) { fail(); }
Set findFlowSet(const Sets&, const DAE::ComponentRef&, Face, const DAE::ElementSource&) { fail(); }
// In sets.cpp this signature tells presence by returning and absence by failing. Here a reference
// that is a member ends in failure too, so the outcome says nothing about membership.
void findInSet(const Set&, const DAE::ComponentRef&) { fail(); }
Sets merge(const Sets&, const Set&, const Set&) { fail(); }
// A failure is not the answer false: a caller that chooses a branch by this test takes neither.
bool setsEqual(const Set&, const Set&) { fail(); }
bool faceEqual(Face, Face) { fail(); }
Sets removeSet(const Sets&, const Set&) { fail(); }
Sets removeSet2(const Sets&, const Set&, const Set&) { fail(); }
// Fails for an empty list of dimensions as well, where the body in sets.cpp returns an empty list
// of tuples.
std::vector<std::vector<long>> generateSubscriptList(const std::vector<long>&) { fail(); }
std::string printSetsStr(const Sets&) { fail(); }
std::string printSetStr(const Set&) { fail(); }
void printSets(const Sets&) { fail(); }

DAE::DAElist equations(const Sets&, const Prefix::Prefix&) { fail(); }
SetList removeComponentInSets(const DAE::ComponentRef&, const SetList&) { fail(); }
DAE::DAElist equations2(const Sets&) { fail(); }
DAE::DAElist equEquations(const std::vector<EquMember>&) { fail(); }
DAE::DAElist flowEquations(const std::vector<FlowMember>&) { fail(); }
DAE::Exp flowSum(const std::vector<FlowMember>&) { fail(); }
DAE::Exp signFlow(const DAE::ComponentRef&, Face) { fail(); }

// The cache comes in by const reference and could go out only in the returned pair, so after the
// failure the caller still holds the cache it passed.
std::pair<Env::Cache, DAE::DAElist> unconnectedFlowEquations(const Env::Cache&, const Sets&,
                                                             const DAE::DAElist&, const Env::Env&,
                                                             const Prefix::Prefix&, bool,
                                                             const std::vector<DAE::ComponentRef>&) {
  fail();
}
std::vector<DAE::ComponentRef> getInsideFlowVariables(const Sets&) { fail(); }
std::vector<DAE::ComponentRef> getOuterConnectFlowVariables(const Sets&,
                                                            const std::vector<DAE::ComponentRef>&,
                                                            const Prefix::Prefix&) {
  fail();
}
DAE::ComponentRef removePrefixOnNonOuter(const DAE::ComponentRef&, Absyn::InnerOuter,
                                         const Prefix::Prefix&) {
  fail();
}
std::vector<DAE::ComponentRef> removeVariables(const std::vector<DAE::ComponentRef>&,
                                               const std::vector<DAE::ComponentRef>&) {
  fail();
}
std::vector<DAE::ComponentRef> removeUnconnectedDeletedComponents(
    const std::vector<DAE::ComponentRef>&, const Sets&, const Prefix::Prefix&) {
  fail();
}
std::pair<Env::Cache, DAE::DAElist> generateZeroflowEquations(const Env::Cache&,
                                                              const std::vector<DAE::ComponentRef>&,
                                                              const Env::Env&,
                                                              const Prefix::Prefix&) {
  fail();
}
std::vector<DAE::Element> generateZeroflowArrayEquations(const DAE::ComponentRef&,
                                                         const std::vector<long>&,
                                                         const DAE::Exp&) {
  fail();
}

Sets addOuterConnection(const Prefix::Prefix&, const Sets&, const DAE::ComponentRef&,
                        const DAE::ComponentRef&, Absyn::InnerOuter, Absyn::InnerOuter, Face, Face,
                        const DAE::ElementSource&) {
  fail();
}
// OuterList::holds calls this for the nodes it tests, so with this body a lookup fails at its
// first candidate. It still returns false for an empty chain and, outside the Modelica output
// mode, when no node is listed under the two references, because it then has nothing to test.
bool outerConnectionMatches(const OuterConnect&, const DAE::ComponentRef&,
                            const DAE::ComponentRef&) {
  fail();
}
OuterConnectToSetsResult addOuterConnectToSets(const DAE::ComponentRef&, const DAE::ComponentRef&,
                                               Absyn::InnerOuter, Absyn::InnerOuter, Face, Face,
                                               const SetList&,
                                               const std::vector<DAE::ComponentRef>&) {
  fail();
}

}  // namespace Connect
