// The elements of a class instantiated one after the other: imports, local
// classes (with their redeclarations) and components, whose modifiers are
// gathered and merged, whose class is looked up and checked, and whose
// variable is instantiated and entered into the environment.
#include "model/DAEUtil.hpp"
#include "model/Dump.hpp"
#include "model/Exp.hpp"
#include "model/Exp/traverse.hpp"
#include "model/ModUtil.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/element_messages.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Mod/internal.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "frontend/UnitAbsyn.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "base/ErrorQueue.hpp"
#include "model/Error.hpp"
#include "util/ScopedValue.hpp"

#include <algorithm>
#include <unordered_set>

namespace Inst {

namespace {

// Names the component being instantiated in the error store for the span
// of one instantiation, and clears it again however the span ends.
class CurrentComponent {
 public:
  CurrentComponent(const std::string& name, const std::optional<Absyn::Info>& info) {
    Error::updateCurrentComponent(name, info);
  }
  ~CurrentComponent() { Error::updateCurrentComponent("", std::nullopt); }
  CurrentComponent(const CurrentComponent&) = delete;
  CurrentComponent& operator=(const CurrentComponent&) = delete;
};

// The component's name under the prefix as messages give it (a.b.c, no
// indices): the text of Prefix::prefixPath, written without building the path.
std::string componentPathText(const std::string& name, const Prefix::Prefix& pre) {
  const auto* p = pre.is<Prefix::PREFIX>();
  if (!p) return name;
  std::vector<const std::string*> names;
  for (const Prefix::PRE* c = &p->compPre.as<Prefix::PRE>(); c; c = c->next.is<Prefix::PRE>())
    names.push_back(&c->name);
  std::string text;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    text += **it;
    text += '.';
  }
  return text += name;
}

Types::Attributes varAttributes(const SCode::Attributes& a, Absyn::InnerOuter io) {
  return Types::Attributes{a.flowPrefix, a.streamPrefix, a.accessibility, a.variability,
                           a.direction,  io};
}

// A constraining clause with a modifier (constrainedby A(x = 5)) is refused:
// nothing would apply its modifier, and dropping it silently gives a model
// other than the one written.
void refuseConstrainingModifier(const std::optional<Absyn::ConstrainClass>& cc, const std::string& name) {
  if (!cc) return;
  const auto* ext = cc->elementSpec.is<Absyn::EXTENDS>();
  if (ext == nullptr || ext->elementArg.empty()) return;
  Error::addMessage(Error::GENERIC_TRANSLATION_ERROR,
                    {"the constraining clause constrainedby " + Absyn::pathString(ext->path) +
                     Dump::unparseMod1Str(ext->elementArg) + " of " + name +
                     " has a modifier, which is not supported"});
  fail();
}

InstElementResult unchanged(const Env::Cache& cache, const Env::Env& env,
                            const InstanceHierarchy::InstanceHierarchy& ih,
                            const UnitAbsyn::InstStore& store, const Connect::Sets& sets,
                            const ClassInf::State& state,
                            const ConnectionGraph::ConnectionGraph& graph) {
  return InstElementResult{cache, env, ih, store, DAEUtil::emptyDae, sets, state, {}, graph};
}

InstElementResult instClassdefElement(const Env::Cache& cache, const Env::Env& env,
                                      const InstanceHierarchy::InstanceHierarchy& ih,
                                      const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                                      const Prefix::Prefix& pre, const Connect::Sets& sets,
                                      const ClassInf::State& state, const SCode::CLASSDEF& cd,
                                      const InstDims& instDims,
                                      const ConnectionGraph::ConnectionGraph& graph) {
  const std::string& n = cd.name;
  refuseConstrainingModifier(cd.constrainClass, componentPathText(n, pre));
  // A class named like a variable of the same scope: reported, and the
  // class is instantiated all the same.
  if (Lookup::tryLookupIdentLocal(cache, env, n)) Error::addMessage(Error::REDECLARE_CLASS_AS_VAR, {n});
  const Types::Mod m = Mod::lookupModificationP(mod, Absyn::IDENT{n});
  auto result = [&](const EnvDaeResult& r) {
    return InstElementResult{r.cache, r.env, r.ih, store, r.dae, sets, state, {}, graph};
  };
  if (const SCode::CLASSDEF* redeclared = singleRedeclaredClass(m)) {
    refuseConstrainingModifier(redeclared->constrainClass, componentPathText(n, pre));
    // A class that is not replaceable, or final, is not redeclared: the
    // redeclaration is refused, never left for the class as declared.
    if (!cd.replaceablePrefix || cd.finalPrefix) {
      Error::addMessage(Error::REDECLARE_NON_REPLACEABLE, {componentPathText(n, pre)});
      fail();
    }
    try {
      Types::Mod rest = Types::removeMod(mod, n);
      return result(
          instClassDecl(cache, env, ih, rest, pre, sets, redeclared->class_, instDims));
    } catch (const Failure&) {
    }
  }
  if (!cd.baseClassPath)
    return result(instClassDecl(cache, env, ih, m, pre, sets, cd.class_, instDims));
  // An inherited class enters with its base, whose scope its body names.
  try {
    Env::Env env1 = Env::extendFrameC(env, cd.class_, cd.baseClassPath);
    return result(implicitInstantiation(cache, env1, ih, Types::NOMOD{}, pre, sets, cd.class_,
                                        instDims));
  } catch (const Failure&) {
    Debug::fprint("failtrace", "- Inst.instClassDecl failed\n");
    fail();
  }
}

// A record bound to an expression without a value (a call the interpreter
// cannot run, or another record without one) gives its fields their values
// through its binding equations, so a field's default does not bind it:
// read as the field's value, it would stand for one the record need not
// have. A field declared constant keeps its own.
bool recordBoundWithoutValue(const Types::Mod& mod) {
  const auto* m = mod.is<Types::MOD>();
  const auto* t = m && m->eqModOption ? m->eqModOption->is<Types::TYPED>() : nullptr;
  const auto* p = t ? t->properties.is<Types::PROP>() : nullptr;
  return p && !t->value && Types::isRecord(p->type);
}

// The records being instantiated whose values are not known because a
// record around them, or they themselves, are bound to an expression
// without a value: the fields of the innermost one, at any depth below that
// binding, have no defaults either. A field is known by the prefix it is
// instantiated under, without subscripts (the elements of an array of
// records share the rule).
thread_local std::vector<DAE::ComponentRef> recordsWithoutValue;

bool fieldOfRecordWithoutValue(const Prefix::Prefix& pre) {
  if (recordsWithoutValue.empty()) return false;
  const std::optional<DAE::ComponentRef> owner = Prefix::prefixToCrefOpt(pre);
  return owner && Exp::crefEqual(Exp::crefStripSubs(*owner), recordsWithoutValue.back());
}

// Marks the component as a record without a known value while it lives.
struct RecordWithoutValue : Util::ScopedPush<DAE::ComponentRef> {
  explicit RecordWithoutValue(const std::optional<DAE::ComponentRef>& cref)
      : ScopedPush(recordsWithoutValue,
                   cref ? std::optional(Exp::crefStripSubs(*cref)) : std::nullopt) {}
};

Types::Mod withoutBinding(const Types::Mod& mod) {
  const auto* m = mod.is<Types::MOD>();
  if (!m || !m->eqModOption) return mod;
  if (m->subModLst.empty()) return Types::NOMOD{};
  return Types::MOD{m->finalPrefix, m->eachPrefix, m->subModLst, std::nullopt};
}

// Whether a declared size is a literal (x[3]) or open (x[:]).
bool literalOrOpen(const Absyn::Subscript& s) {
  const auto* e = s.is<Absyn::SUBSCRIPT>();
  return e == nullptr || e->subScript.is<Absyn::INTEGER>() != nullptr;
}

// The calls of functions (not built-in ones) in the binding, outermost
// first.
std::vector<DAE::CALL> functionCalls(const DAE::Exp& binding) {
  std::vector<DAE::CALL> found;
  auto visit = [&found](const std::pair<DAE::Exp, int>& p) -> std::pair<DAE::Exp, int> {
    if (const auto* c = p.first.is<DAE::CALL>(); c != nullptr && !c->builtin) found.push_back(*c);
    return p;
  };
  Exp::traverseExp(binding, visit, 0);
  return found;
}

// A declaration outside functions left with an open size (x[:]) that its
// binding does not give, since the binding takes it from a call's output
// sized by the call's arguments (output Real p[n + 1]): that cause is kept,
// so that a lookup failing on the class it leaves unbuilt names it.
void keepCallSizedCause(const Env::Cache& cache, const Env::Env& env, const std::string& name,
                        const SCode::Attributes& attr, const std::optional<Types::EqMod>& eq,
                        const std::vector<DimExp>& dims) {
  const bool open = std::any_of(dims.begin(), dims.end(), [](const DimExp& d) {
    const auto* e = d.is<DIMEXP>();
    return e != nullptr && e->subscript.is<DAE::WHOLEDIM>();
  });
  const auto* typed = eq ? eq->is<Types::TYPED>() : nullptr;
  if (!open || typed == nullptr) return;
  std::optional<std::string> output;
  std::optional<Absyn::Path> function;
  ErrorQueue::setCheckpoint();
  for (const DAE::CALL& call : functionCalls(typed->exp)) {
    try {
      const Lookup::ClassResult fn = Lookup::lookupClass(cache, env, call.path, false);
      if (const auto* parts = fn.cls->classDef.is<SCode::PARTS>())
        for (const SCode::Element& e : parts->elements) {
          const auto* c = e.is<SCode::COMPONENT>();
          if (c == nullptr || c->attributes.direction != Absyn::Direction::OUTPUT) continue;
          const auto& ad = c->attributes.arrayDims;
          if (!std::all_of(ad.begin(), ad.end(), literalOrOpen)) {
            output = c->name + Dump::printArraydimStr(ad);
            function = call.path;
          }
          break;
        }
    } catch (const Failure&) {
    }
    if (output) break;
  }
  ErrorQueue::rollBack();
  if (!output) return;
  const char* kind = attr.variability == SCode::Variability::CONST   ? "constant"
                     : attr.variability == SCode::Variability::PARAM ? "parameter"
                                                                      : "variable";
  const std::string scope = Env::printEnvPathStr(env);
  Error::keepCause(Error::SIZE_FROM_CALL_ARGUMENTS,
                   {kind, scope + "." + name + Dump::printArraydimStr(attr.arrayDims), *output,
                    Absyn::pathString(*function)});
}

}  // namespace

const Absyn::Info*& declarationUnderWay() {
  static const Absyn::Info* info = nullptr;
  return info;
}

namespace {

bool hasUntypedBinding(const Types::Mod& mod) {
  const Types::MOD* m = mod.is<Types::MOD>();
  if (m == nullptr) return false;
  if (m->eqModOption && m->eqModOption->is<Types::UNTYPED>()) return true;
  for (const Types::SubMod& sub : m->subModLst) {
    if (const Types::NAMEMOD* n = sub.is<Types::NAMEMOD>()) {
      if (hasUntypedBinding(n->modification)) return true;
    } else if (hasUntypedBinding(sub.as<Types::IDXMOD>().modification)) {
      return true;
    }
  }
  return false;
}

// The modifier of a component's instance with its untyped bindings typed.
// Those come from the extends clause that brought the component (a =
// Lib.f(10) in package MedA extends Base(...)), written in the class being
// instantiated or a class it extends: they are typed in that class's scope,
// where what they name is declared (a function of a package around it, a
// constant of its own), not in the scope where the component's type is
// found. Only a modifier that cannot be typed there is typed in the type's
// scope, as it always was.
std::tuple<Env::Cache, Types::Mod, DAE::DAElist> updateWrittenMod(const Env::Cache& cache, const Env::Env& written,
                                                                  const Env::Env& typeScope, const Prefix::Prefix& pre,
                                                                  const Types::Mod& mod, bool impl) {
  if (hasUntypedBinding(mod)) {
    ErrorQueue::setCheckpoint();
    try {
      auto r = Mod::updateMod(cache, written, pre, mod, impl);
      ErrorQueue::deleteCheckpoint();
      return r;
    } catch (const Failure&) {
      ErrorQueue::rollBack();
    }
  }
  return Mod::updateMod(cache, typeScope, pre, mod, impl);
}

// Whether a redeclaration keeps the class the component is declared with,
// its type path named the same way or naming the same class from the
// component's scope.
bool keepsDeclaredType(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& declared,
                       const SCode::COMPONENT& redeclared) {
  const Absyn::TPATH* tp = redeclared.typeSpec.is<Absyn::TPATH>();
  if (tp == nullptr) return false;
  if (ModUtil::pathEqual(declared, tp->path)) return true;
  auto [cache1, own] = makeFullyQualified(cache, env, declared);
  return ModUtil::pathEqual(own, makeFullyQualified(cache1, env, tp->path).second);
}

// A component whose type is a class path.
// The component's variables with the parameters that gave its dimensions
// (as written in the scope of its declaration, prefixed here): those of
// its own level, or where it has none those of its parts.
std::vector<DAE::Element> sizedByElements(const std::vector<DAE::Element>& elements,
                                          const std::vector<DAE::ComponentRef>& params) {
  bool own = false;
  for (const DAE::Element& e : elements) own = own || e.is<DAE::VAR>();
  std::vector<DAE::Element> out;
  out.reserve(elements.size());
  for (const DAE::Element& e : elements) {
    if (const auto* v = e.is<DAE::VAR>()) {
      DAE::VAR marked = *v;
      marked.sizedBy.insert(marked.sizedBy.end(), params.begin(), params.end());
      out.push_back(DAE::Element(std::move(marked)));
    } else if (const auto* c = e.is<DAE::COMP>(); c && !own) {
      out.push_back(DAE::COMP{c->name, sizedByElements(c->elements, params), c->source});
    } else {
      out.push_back(e);
    }
  }
  return out;
}

DAE::DAElist sizedBy(const DAE::DAElist& dae, const std::vector<DAE::ComponentRef>& sizing,
                     const Prefix::Prefix& pre) {
  if (sizing.empty()) return dae;
  std::vector<DAE::ComponentRef> params;
  for (const DAE::ComponentRef& c : sizing) params.push_back(Prefix::prefixCref(pre, c));
  return DAE::DAElist{sizedByElements(dae.elements, params), dae.functions};
}

InstElementResult instComponent(const Env::Cache& cache, const Env::Env& env,
                                const InstanceHierarchy::InstanceHierarchy& ih,
                                const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                                const Prefix::Prefix& pre, const Connect::Sets& sets,
                                const ClassInf::State& state, const SCode::COMPONENT& comp,
                                const Absyn::Path& t, const Types::Mod& cmod,
                                const InstDims& instDims, bool impl,
                                const ConnectionGraph::ConnectionGraph& graph) {
  const Util::ScopedValue<const Absyn::Info*> declaring(declarationUnderWay(),
                                                        comp.info ? &*comp.info : declarationUnderWay());
  const std::string& n = comp.name;
  // One declaration may not give the same element or attribute two values;
  // merging the two would keep the first silently.
  if (std::optional<std::string> repeated = repeatedModifierTarget(comp.modifications)) {
    const std::string where =
        makePrefixString(Prefix::prefixAdd(n, {}, pre, comp.attributes.variability));
    CurrentComponent current(Absyn::pathString(Prefix::prefixPath(Absyn::IDENT{n}, pre)), comp.info);
    Error::addMessage(Error::MULTIPLE_MODIFIER, {*repeated, where});
    fail();
  }
  refuseConstrainingModifier(comp.constrainClass, componentPathText(n, pre));
  auto [m1, cmod1] = handleOuterWithModificationOnInner(cache, env, ih, pre, n, comp.innerOuter,
                                                        comp.modifications, cmod, impl);
  // An inner instantiated already hands on its modifier elaborated; it
  // stands where the declaration's own would, so that a modifier given to
  // the outer component still differs from it and is reported.
  Types::Mod innerOwn = Types::NOMOD{};
  if (comp.innerOuter == Absyn::InnerOuter::OUTER && m1.is<SCode::NOMOD>() && !ih.empty()) {
    if (auto onInner = tryCall([&] { return lookupModificationsOnInner(ih.front(), pre, n); });
        onInner && onInner->first.is<SCode::NOMOD>() && !onInner->second.is<Types::NOMOD>()) {
      innerOwn = onInner->second;
      cmod1 = cmod;
    }
  }
  SCode::COMPONENT comp1Rec = comp;
  comp1Rec.modifications = traverseModAddFinal(m1, comp.finalPrefix);
  const SCode::Element comp1 = comp1Rec;
  const SCode::Mod& m2 = comp1Rec.modifications;
  const bool alreadyDeclared = checkMultiplyDeclared(cache, env, mod, pre, sets, state,
                                                     ElementMod{comp1, cmod1}, instDims, impl);
  const ClassInf::State s1 = ClassInf::trans(state, ClassInf::Event::FOUND_COMPONENT);
  // The component's own reference, wanted only for a report or a record
  // without a value.
  const auto vn = [&] { return Prefix::prefixCref(pre, DAE::CREF_IDENT{n, DAE::ET_OTHER{}, {}}); };

  std::vector<Absyn::ComponentRef> refs = getCrefFromMod(m2);
  for (auto&& r : getCrefFromDim(comp.attributes.arrayDims)) refs.push_back(std::move(r));
  for (auto&& r : getCrefFromCond(comp.condition)) refs.push_back(std::move(r));

  // A modifier that reads the component itself (x(start = 1/c.p) of c):
  // the component is first instantiated with the rest of its modifier and
  // the outer one, which set the parameters that part reads.
  Types::Mod selfMod = Types::NOMOD{};
  if (std::any_of(refs.begin(), refs.end(), [&](const Absyn::ComponentRef& r) { return Absyn::crefFirstIdent(r) == n; })) {
    ErrorQueue::setCheckpoint();
    try {
      auto [c1, ownKept, dk] = Mod::elabMod(cache, env, pre, modWithoutSelfReads(m2, n), impl);
      const Types::Mod outer = Mod::merge(Mod::lookupCompModification(mod, n), ownKept, env, pre);
      selfMod = std::get<1>(Mod::updateMod(c1, env, pre, outer, impl));
    } catch (const Failure&) {
      selfMod = Types::NOMOD{};
    }
    ErrorQueue::rollBack();
  }
  SelfReferenceResult self = removeSelfReferenceAndUpdate(
      cache, env, ih, store, refs, n, t, comp.attributes, comp.protectedPrefix, comp.innerOuter,
      comp.finalPrefix, comp.info, s1, pre, sets, instDims, impl, selfMod);
  EnvResult derived = getDerivedEnv(self.cache, self.env, self.ih, comp.baseClassPath);
  const Env::Env& e2 = derived.env;
  UpdateComponentsResult upd =
      updateComponentsInEnv(derived.cache, e2, derived.ih, mod, self.refs, s1, sets, impl, pre);
  const Env::Env& e3 = upd.env;
  auto [cacheM, m1Updated, d4] = Mod::updateMod(upd.cache, e3, pre, mod, impl);
  auto [rt, rest] = modifyInstantiateClass(Mod::lookupModificationP(m1Updated, t), t);
  const Types::Mod mm = Mod::lookupCompModification(m1Updated, n);
  // The lambda takes the cache by name: clang refuses a capture of a structured binding.
  const auto& cacheAfterUpdate = cacheM;
  auto [cacheO, own0, d5] = [&] {
    const Lookup::FunctionInputDefault inputDefault(s1.is<ClassInf::FUNCTION>() &&
                                                   comp.attributes.direction == Absyn::Direction::INPUT);
    return Mod::elabMod(cacheAfterUpdate, e3, pre, m2, impl);
  }();
  const Types::Mod own = innerOwn.is<Types::NOMOD>() ? own0 : innerOwn;
  // The outer modification over the class modifier, those over the
  // declaration's own, the accompanying modifier over all of them, and the
  // result over the redeclarations of the type's class.
  const Types::Mod x1 = Mod::merge(mm, rest, e3, pre);
  const Types::Mod x2 = Mod::merge(x1, own, e3, pre);
  const Types::Mod x3 = Mod::merge(cmod1, x2, e3, pre);
  Types::Mod merged = Mod::merge(x3, rt, e3, pre);
  const bool withoutValue = comp.attributes.variability != SCode::Variability::CONST &&
                            !Mod::modEquation(mm) &&
                            (recordBoundWithoutValue(m1Updated) || fieldOfRecordWithoutValue(pre));
  if (withoutValue) merged = withoutBinding(merged);

  // A redeclaration's constraining clause is refused with a modifier as a
  // declaration's is.
  if (const Types::REDECL* r = merged.is<Types::REDECL>())
    for (const auto& [element, m] : r->elements)
      if (const SCode::COMPONENT* rc = element.is<SCode::COMPONENT>(); rc && rc->name == n)
        refuseConstrainingModifier(rc->constrainClass, componentPathText(n, pre));
  // A final component is not redeclared: the redeclaration is refused,
  // never dropped. One that is not replaceable is redeclared with its own
  // type only (new sizes, modifiers or prefixes), in every form.
  if (const Types::REDECL* r = merged.is<Types::REDECL>(); r && (!comp.replaceablePrefix || comp.finalPrefix))
    for (const auto& [element, m] : r->elements)
      if (const SCode::COMPONENT* rc = element.is<SCode::COMPONENT>(); rc && rc->name == n) {
        if (!comp.finalPrefix && keepsDeclaredType(cacheO, e2, t, *rc)) continue;
        const std::string path = componentPathText(n, pre);
        Error::addMessage(Error::GENERIC_TRANSLATION_ERROR,
                          {"the component " + path + " is redeclared, but the " +
                           (rc->redeclarePrefix ? "inherited " : "") + "component " + path +
                           (comp.finalPrefix ? " is final" : " is not replaceable")});
        fail();
      }
  RedeclareResult red =
      redeclareType(cacheO, e3, upd.ih, merged, comp1, pre, s1, upd.sets, impl, Types::NOMOD{});
  const SCode::COMPONENT& comp2 = red.element.as<SCode::COMPONENT>();
  const Absyn::TPATH& tp2 = comp2.typeSpec.as<Absyn::TPATH>();
  const Env::Env& e4 = red.env;
  EnvResult derived2 = getDerivedEnv(red.cache, e2, red.ih, comp2.baseClassPath);
  Lookup::ClassResult cls = Lookup::lookupClass(derived2.cache, derived2.env, tp2.path, true);
  checkRecursiveDefinition(e2, tp2.path, s1, cls.cls);
  if (comp2.protectedPrefix && !mm.is<Types::NOMOD>()) checkProt(comp2.protectedPrefix, mm, vn());
  std::optional<Types::EqMod> eq = Mod::modEquation(red.mod);
  // A function input's binding is only its default: its open dimensions stay
  // open, since a call may pass an argument of another size.
  const bool defaultOnly = s1.is<ClassInf::FUNCTION>() &&
                           comp2.attributes.direction == Absyn::Direction::INPUT;
  const FieldsOfInstance fields(e4, pre);
  std::vector<DAE::ComponentRef> sizing;
  ElabArraydimResult dims = [&] {
    const SizingParameters collect(sizing);
    return elabArraydim(cls.cache, e4, Absyn::CREF_IDENT{n, {}}, tp2.path, comp2.attributes.arrayDims,
                        defaultOnly ? std::nullopt : eq, impl, std::nullopt, true);
  }();
  if (!s1.is<ClassInf::FUNCTION>())
    keepCallSizedCause(dims.cache, e4, n, comp2.attributes, defaultOnly ? std::nullopt : eq, dims.dims);
  InstDims instDims2 = instDims;
  instDims2.emplace_back();
  auto [cacheU, mod3, d8] = updateWrittenMod(dims.cache, e3, cls.env, pre, red.mod, impl);
  Mod::internal::checkUnevaluatedSubscripts(cacheU, e3, n, mod3, impl);
  // An inner component's modifier, elaborated here in the scope where it was
  // written, is what its outer components take on; they get no syntax to
  // elaborate again in their own scopes.
  InstanceHierarchy::InstanceHierarchy ihInner = derived2.ih;
  if (Absyn::isInner(comp2.innerOuter)) {
    SCode::COMPONENT recorded = comp2;
    recorded.modifications = SCode::NOMOD{};
    ihInner = updateInstanceHierarchy(ihInner, pre, comp2.innerOuter, ElementMod{recorded, mod3});
  }
  // The fields of a record without a value have none either.
  RecordWithoutValue fieldsWithoutValue(withoutValue ? std::optional<DAE::ComponentRef>(vn())
                                                     : std::nullopt);
  InstVarResult v = instVar(cacheU, cls.env, ihInner, self.store, s1, mod3, pre, red.sets,
                            comp2.name, cls.cls, comp2.attributes, comp2.protectedPrefix,
                            dims.dims, {}, instDims2, impl, comp2.comment, comp2.innerOuter,
                            comp2.finalPrefix, comp.info, graph);
  auto [cacheB, binding] = makeBinding(v.cache, e4, comp2.attributes, mod3, v.type);
  Types::Var var{comp2.name, varAttributes(comp2.attributes, comp2.innerOuter),
                 comp2.protectedPrefix, v.type, binding};
  Env::Env e6 =
      Env::updateFrameV(e4, var, Env::InstStatus::INSTANTIATED, v.env, elementsModifier(v.type, mod3));
  std::vector<Types::Var> vars;
  DAE::DAElist compDae = DAEUtil::emptyDae;
  if (!alreadyDeclared) {
    vars.push_back(var);
    compDae = s1.is<ClassInf::FUNCTION>() ? v.dae : sizedBy(v.dae, sizing, pre);
  }
  auto [d10, g10] = handleInnerOuterEquations(comp2.innerOuter, compDae, v.graph, graph);
  ConditionResult cond =
      instConditionalDeclaration(cacheB, e3, comp2.condition, comp2.name, d10, pre, v.sets);
  DAE::DAElist dae =
      DAEUtil::joinDaeLst({cond.dae, cond.conditionDae, d4, d8, upd.dae, dims.dae, red.dae, d5});
  return InstElementResult{cond.cache, std::move(e6), v.ih,            v.store, std::move(dae),
                           cond.sets,  s1,            std::move(vars), g10};
}

// The report of a component whose class is nowhere in scope (or is read
// through a class not loaded whole).
void reportMissingClass(const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre,
                        const SCode::COMPONENT& comp, const Absyn::Path& t) {
  const long causes = Error::keptCauseMark();
  try {
    Lookup::lookupClass(cache, env, t, false);
  } catch (const Failure&) {
    // A class read through one not loaded whole may be text that was
    // skipped: that class's refusal is the report.
    if (Static::refusedThroughNotWhole(cache, env, t)) fail();
    // The cause a scope on the way could not be built for (a package
    // constant of no size) is the report: the class is not said to be
    // missing.
    if (Error::addCauseKeptSince(causes)) fail();
    const std::string s = Absyn::pathString(t);
    const std::string scope = Env::printEnvPathStr(env);
    const std::string p = Prefix::printPrefixStr(
        Prefix::prefixAdd(comp.name, {}, pre, comp.attributes.variability));
    Error::addMessage(Error::LOOKUP_ERROR_COMPNAME, {s, scope, p});
    Debug::fprintln("failtrace", "Lookup class failed:" + s);
  }
  fail();
}

// A component whose type is a type expression (the meta-language grammar).
InstElementResult instTypeExpressionComponent(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const UnitAbsyn::InstStore& store, const Types::Mod& mod, const Prefix::Prefix& pre,
    const Connect::Sets& sets, const ClassInf::State& state, const SCode::COMPONENT& comp,
    const Types::Mod& cmod, const InstDims& instDims, bool impl,
    const ConnectionGraph::ConnectionGraph& graph) {
  require(ZubOptions::acceptTarskGrammar());
  const std::string& n = comp.name;
  auto [m1, cmod1] = handleOuterWithModificationOnInner(cache, env, ih, pre, n, comp.innerOuter,
                                                        comp.modifications, cmod, impl);
  SCode::COMPONENT comp1Rec = comp;
  comp1Rec.modifications = traverseModAddFinal(m1, comp.finalPrefix);
  const SCode::Element comp1 = comp1Rec;
  const bool alreadyDeclared = checkMultiplyDeclared(cache, env, mod, pre, sets, state,
                                                     ElementMod{comp1, cmod1}, instDims, impl);
  auto [cache1, own, d1] = Mod::elabMod(cache, env, pre, comp1Rec.modifications, impl);
  EnvResult derived = getDerivedEnv(cache1, env, ih, comp.baseClassPath);
  const Absyn::TPATH_ARGS& ts = comp.typeSpec.as<Absyn::TPATH_ARGS>();
  const std::string tn = Absyn::pathString(ts.path);
  ElabArraydimResult dims =
      elabArraydim(derived.cache, env, Absyn::CREF_IDENT{n, {}}, Absyn::IDENT{"Integer"},
                   comp.attributes.arrayDims, std::nullopt, impl, std::nullopt, true);
  const SCode::Attributes& a = comp.attributes;
  SCode::Class cls = SCode::CLASS{
      tn, false, false, SCode::TYPE{},
      SCode::DERIVED{comp.typeSpec, SCode::NOMOD{},
                     Absyn::ATTR{a.flowPrefix, a.streamPrefix, Absyn::Variability::VAR,
                                 Absyn::Direction::BIDIR, a.arrayDims},
                     std::nullopt}};
  InstVarResult v = instVar(dims.cache, env, derived.ih, store, state, own, pre, sets, n, cls, a,
                            comp.protectedPrefix, dims.dims, {}, instDims, impl, comp.comment,
                            comp.innerOuter, comp.finalPrefix, comp.info, graph);
  auto [cacheB, binding] = makeBinding(v.cache, env, a, own, v.type);
  Types::Var var{n, varAttributes(a, comp.innerOuter), comp.protectedPrefix, v.type, binding};
  Env::Env env2 = Env::updateFrameV(env, var, Env::InstStatus::INSTANTIATED, v.env);
  std::vector<Types::Var> vars;
  DAE::DAElist compDae = DAEUtil::emptyDae;
  if (!alreadyDeclared) {
    vars.push_back(var);
    compDae = v.dae;
  }
  auto [d10, g10] = handleInnerOuterEquations(comp.innerOuter, compDae, v.graph, graph);
  DAE::DAElist dae = DAEUtil::joinDaeLst({d10, d1, dims.dae});
  return InstElementResult{cacheB, std::move(env2), v.ih,            v.store, std::move(dae),
                           v.sets, state,           std::move(vars), g10};
}

}  // namespace

// The one redeclared class of a REDECL modifier that redeclares exactly one
// element, a class.
const SCode::CLASSDEF* singleRedeclaredClass(const Types::Mod& m) {
  const Types::REDECL* r = m.is<Types::REDECL>();
  if (!r || r->elements.size() != 1) return nullptr;
  return r->elements.front().first.is<SCode::CLASSDEF>();
}

const SCode::CLASSDEF* redeclaredReplaceable(const SCode::CLASSDEF& cd, const Types::Mod& mod) {
  if (!cd.replaceablePrefix) return nullptr;
  return singleRedeclaredClass(Mod::lookupModificationP(mod, Absyn::IDENT{cd.name}));
}


InstElementResult instElementList(const Env::Cache& cache, const Env::Env& env,
                                  const InstanceHierarchy::InstanceHierarchy& ih,
                                  const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                                  const Prefix::Prefix& pre, const Connect::Sets& sets,
                                  const ClassInf::State& state,
                                  const std::vector<ElementMod>& elements,
                                  const InstDims& instDims, bool impl,
                                  const ConnectionGraph::ConnectionGraph& graph) {
  InstElementResult acc = unchanged(cache, env, ih, store, sets, state, graph);
  std::vector<DAE::DAElist> daes;
  daes.reserve(elements.size());
  bool modifierChecked = false;
  for (const ElementMod& element : elements) {
    extractCurrentName(element.first);
    // The enclosing modifier is the same for every element: checking its
    // names for repetitions once, before the first element, reports and
    // fails exactly as checking before each one would.
    if (!modifierChecked) {
      if (const Types::MOD* m = mod.is<Types::MOD>()) verifySingleMod2(m->subModLst, {}, pre);
      modifierChecked = true;
    }
    InstElementResult r = instElement(acc.cache, acc.env, acc.ih, acc.store, mod, pre, acc.sets,
                                      acc.state, element, instDims, impl, acc.graph);
    Error::updateCurrentComponent("", std::nullopt);
    daes.push_back(std::move(r.dae));
    acc.cache = std::move(r.cache);
    acc.env = std::move(r.env);
    acc.ih = std::move(r.ih);
    acc.store = std::move(r.store);
    acc.sets = std::move(r.sets);
    acc.state = std::move(r.state);
    acc.graph = std::move(r.graph);
    acc.vars.insert(acc.vars.end(), std::make_move_iterator(r.vars.begin()),
                    std::make_move_iterator(r.vars.end()));
  }
  if (!daes.empty()) acc.dae = DAEUtil::joinDaeLst(daes);
  return acc;
}

std::pair<std::string, std::optional<Absyn::Info>> extractCurrentName(
    const SCode::Element& element) {
  if (const SCode::EXTENDS* e = element.is<SCode::EXTENDS>())
    return {Absyn::pathString(e->path), std::nullopt};
  if (const SCode::CLASSDEF* c = element.is<SCode::CLASSDEF>()) return {c->name, std::nullopt};
  if (const SCode::IMPORT* i = element.is<SCode::IMPORT>())
    return {Absyn::printImportString(i->import_), std::nullopt};
  if (const SCode::COMPONENT* c = element.is<SCode::COMPONENT>()) return {c->name, c->info};
  fail();
}

InstElementResult instElement(const Env::Cache& cache, const Env::Env& env,
                              const InstanceHierarchy::InstanceHierarchy& ih,
                              const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                              const Prefix::Prefix& pre, const Connect::Sets& sets,
                              const ClassInf::State& state, const ElementMod& element,
                              const InstDims& instDims, bool impl,
                              const ConnectionGraph::ConnectionGraph& graph) {
  RuntimeOptions::enter("Inst.instElement");
  const SCode::Element& e = element.first;
  try {
    if (e.is<SCode::IMPORT>()) return unchanged(cache, env, ih, store, sets, state, graph);
    if (const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>())
      return instClassdefElement(cache, env, ih, store, mod, pre, sets, state, *cd, instDims,
                                 graph);
    if (const SCode::COMPONENT* comp = e.is<SCode::COMPONENT>()) {
      // Instantiated before in this instance (by the late update or a
      // trial), the component reports what it reported then only once.
      const std::string key = elementKey(pre, *comp);
      ErrorQueue::setCheckpoint();
      try {
        if (const Absyn::TPATH* tp = comp->typeSpec.is<Absyn::TPATH>()) {
          try {
            InstElementResult r = instComponent(cache, env, ih, store, mod, pre, sets, state, *comp,
                                                tp->path, element.second, instDims, impl, graph);
            ownTurnSucceeded(key, dropRepeatsOfElement(key));
            return r;
          } catch (const Failure&) {
          }
          reportMissingClass(cache, env, pre, *comp, tp->path);
        }
        InstElementResult r = instTypeExpressionComponent(cache, env, ih, store, mod, pre, sets,
                                                          state, *comp, element.second, instDims,
                                                          impl, graph);
        ownTurnSucceeded(key, dropRepeatsOfElement(key));
        return r;
      } catch (const Failure&) {
        dropRepeatsOfElement(key);
        throw;
      }
    }
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace"))
    Debug::traceln("- Inst.instElement failed: " + SCode::printElementStr(e) +
                   "\n  Scope: " + Env::printEnvPathStr(env));
  fail();
}

std::string classKeyIn(const Env::Env& env, const SCode::Class& cls) {
  std::optional<Absyn::Path> path = Env::getEnvPath(env);
  return path ? Absyn::pathString(*path) + "." + cls->name : cls->name;
}

namespace {

// The classes of the components being instantiated, each with the number of
// times it is on the way down from the top. Classes that hold each other
// through components (model A B b; end A; model B A a; end B;) would be
// instantiated without end, each level costing more than the last; the same
// class this many times over is taken for such a cycle. A class found so is
// refused at once wherever it is met inside itself again, so that the cases
// tried on the way back up do not descend the whole way once more.
constexpr std::size_t maxSameClassOnPath = 32;

struct ComponentClassOnPath {
  static std::unordered_multiset<std::string>& counts() {
    static std::unordered_multiset<std::string> set;
    return set;
  }
  static std::unordered_set<std::string>& cyclic() {
    static std::unordered_set<std::string> set;
    return set;
  }
  Util::ScopedCount<std::string> count;
  ComponentClassOnPath(const Env::Env& env, const SCode::Class& cls) : ComponentClassOnPath(classKeyIn(env, cls)) {}
  explicit ComponentClassOnPath(const std::string& key) : count(counts(), key) {
    const std::size_t n = count.before();
    if (n >= maxSameClassOnPath || (n > 0 && cyclic().count(key) != 0)) {
      cyclic().insert(key);
      Error::addMessage(Error::RECURSIVE_DEFINITION, {key});
      fail();
    }
  }
  ComponentClassOnPath(const ComponentClassOnPath&) = delete;
  ComponentClassOnPath& operator=(const ComponentClassOnPath&) = delete;
  ~ComponentClassOnPath() {
    if (counts().size() == 1) cyclic().clear();
  }
};

}  // namespace

InstVarResult instVar(const Env::Cache& cache, const Env::Env& env,
                      const InstanceHierarchy::InstanceHierarchy& ih,
                      const UnitAbsyn::InstStore& store, const ClassInf::State& state,
                      const Types::Mod& mod, const Prefix::Prefix& pre, const Connect::Sets& sets,
                      const std::string& name, const SCode::Class& cls,
                      const SCode::Attributes& attr, bool protected_,
                      const std::vector<DimExp>& dims, const std::vector<long>& indices,
                      const InstDims& instDims, bool impl,
                      const std::optional<SCode::Comment>& comment, Absyn::InnerOuter innerOuter,
                      bool finalPrefix, const std::optional<Absyn::Info>& info,
                      const ConnectionGraph::ConnectionGraph& graph) {
  RuntimeOptions::enter("Inst.instVar");
  const std::string fullName =
      componentPathText(name, pre);
  CurrentComponent current(fullName, info);
  const ComponentClassOnPath onPath(env, cls);
  try {
    UsertypeDimensionsResult user =
        getUsertypeDimensions(cache, env, mod, pre, cls, instDims, impl);
    if (!user.dims.empty()) {
      // A component of a user array type: its own dimensions outermost, then
      // those the type brings.
      std::vector<DimExp> allDims = dims;
      allDims.insert(allDims.end(), user.dims.begin(), user.dims.end());
      // The types' modifiers stay with the elements, under the component's.
      const Types::Mod merged = Mod::merge(mod, user.mod, env, pre);
      // The elements are instances of the class the types name in the end
      // (Real of connector CO = output Real[2]): the direction, flow and
      // stream, and the connector class come from the definitions on the way.
      SCode::Attributes elementAttr = propagateClassPrefix(attr, pre);
      elementAttr.direction = propagateAbSCDirection(elementAttr.direction, user.attributes);
      if (user.attributes) {
        elementAttr.flowPrefix = elementAttr.flowPrefix || user.attributes->flowPrefix;
        elementAttr.streamPrefix = elementAttr.streamPrefix || user.attributes->streamPrefix;
      }
      InstVarResult r = instVar2(user.cache, user.env ? *user.env : env, ih, store, state, merged, pre, sets, name,
                                 user.cls, elementAttr, protected_, allDims, indices, instDims, impl, comment,
                                 innerOuter, finalPrefix, graph);
      if (user.connector) r.type = withBasicClassPath(r.type, *user.connector);
      return r;
    }
  } catch (const Failure&) {
  }
  return instVar2(cache, env, ih, store, state, mod, pre, sets, name, cls,
                  propagateClassPrefix(attr, pre), protected_, dims, indices, instDims, impl,
                  comment, innerOuter, finalPrefix, graph);
}

}  // namespace Inst
