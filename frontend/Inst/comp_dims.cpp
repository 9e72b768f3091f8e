// The array dimensions of a declaration: elaborated, reconciled with the
// dimensions of the binding, and turned into the subscripts instantiation
// carries.
#include "frontend/Inst.hpp"

#include <tuple>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "model/Dump.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

// The dimension used when neither declaration nor binding gives a size. It prints as a colon, and
// instDimExp accepts it only under impl; otherwise it ends in a DIMENSION_NOT_KNOWN message.
DimExp wholeDim() { return DIMEXP{DAE::WHOLEDIM{}, std::nullopt}; }

bool isIntegerType(const Types::Type& t) { return t.kind.is<Types::T_INTEGER>() != nullptr; }

// The number of literals of an enumeration class used as a dimension.
std::optional<long> enumerationSize(const SCode::Class& cls) {
  // An enumeration arrives in two shapes: a type whose definition lists its literals, or a class
  // of enumeration restriction whose parts are the literals. Any other class gives nullopt, and
  // the caller goes on to read the subscript as an ordinary expression.
  if (cls->restriction.is<SCode::TYPE>()) {
    if (auto e = cls->classDef.is<SCode::ENUMERATION>()) return static_cast<long>(e->enumLiterals.size());
  }
  if (cls->restriction.is<SCode::ENUMERATION_>()) {
    if (auto p = cls->classDef.is<SCode::PARTS>()) return static_cast<long>(p->elements.size());
  }
  return std::nullopt;
}

// A size of the declared component itself, as in Real x[size(x, 1)].
bool isOwnSize(const Absyn::Exp& e, const Absyn::ComponentRef& cref) {
  const auto* call = e.is<Absyn::CALL>();
  if (!call) return false;
  const auto* fn = call->function_.is<Absyn::CREF_IDENT>();
  if (!fn || fn->name != "size") return false;
  const auto* args = call->functionArgs.is<Absyn::FUNCTIONARGS>();
  // Just the two-argument form counts, and the second argument is not looked at: in a declaration
  // of x, size(x, 2) matches as well as size(x, 1), whatever position it stands in.
  if (!args || args->args.size() != 2) return false;
  const auto* arg = args->args[0].is<Absyn::CREF>();
  return arg && Absyn::crefEqual(cref, arg->componentRef);
}

// The frames whose components read as their enclosing component's
// variability (see FieldsOfInstance), innermost last.
thread_local std::vector<std::pair<Env::Frame, Types::Const>> fieldsOfInstances;

// Where SizingParameters collects, or none.
thread_local std::vector<DAE::ComponentRef>* sizingParameters = nullptr;

// The constness a dimension that reads only components of env's innermost
// frame has when that frame is the instance of a constant or parameter
// component; nullopt otherwise.
std::optional<Types::Const> ownFieldsConstness(const Env::Env& env, const DAE::Exp& e) {
  // Only the innermost registered instance is consulted, and only when its frame is the very node
  // env starts with. An expression elaborated in a scope nested inside the instance therefore gets
  // nullopt.
  if (env.empty() || fieldsOfInstances.empty() || !fieldsOfInstances.back().first.sameNode(env.front()))
    return std::nullopt;
  const std::vector<DAE::ComponentRef> crefs = Exp::getCrefFromExp(e);
  // An expression without references has no field to take a variability from, so it keeps the
  // constness it was elaborated with.
  if (crefs.empty()) return std::nullopt;
  // One reference whose first identifier is not a variable of this frame spoils the whole
  // expression. Only that first identifier is looked up; the rest of a qualified name is not
  // checked.
  for (const DAE::ComponentRef& c : crefs) {
    const std::vector<std::string> ids = Exp::crefIdents(c);
    const Env::Item* item = ids.empty() ? nullptr : Env::avlTreeFind(env.front()->classesAndVars, ids.front());
    if (item == nullptr || item->is<Env::VAR>() == nullptr) return std::nullopt;
  }
  return fieldsOfInstances.back().second;
}

// Holds references to its caller's arguments, so it must not outlive the call that builds it.
// elabArraydimDecl creates one as a temporary and walks it at once from position 0.
struct DeclWalk {
  const Env::Env& env;
  const Absyn::ComponentRef& cref;
  const Absyn::ArrayDim& ad;
  bool impl;
  const std::optional<Session::Symboltable>& st;
  bool doVect;

  // The dimensions from position k on. Every case of one position that needs
  // the rest uses the same result: the rest is elaborated at most once, so its
  // messages are queued once.
  ElabArraydimDeclResult walk(const Env::Cache& cache, size_t k) {
    // Past the last subscript the result is empty, and each level on the way back puts its own
    // dimension in front. For [2, :] the last level gives {none} and the first {2, none}.
    if (k == ad.size()) return {cache, {}, DAEUtil::emptyDae};
    std::optional<ElabArraydimDeclResult> rest;
    bool restFailed = false;
    auto getRest = [&](const Env::Cache& c) -> const ElabArraydimDeclResult& {
      // A failure of the rest is remembered like a result. Later cases of this position that ask
      // again fail at once, without elaborating the following subscripts a second time and
      // queueing their messages again.
      if (restFailed) fail();
      if (!rest) {
        try {
          // The rest starts from the cache of whichever case asks first; a later case that passes
          // another cache still gets this result.
          rest = walk(c, k + 1);
        } catch (const Failure&) {
          restFailed = true;
          throw;
        }
      }
      return *rest;
    };
    auto prepend = [](std::optional<DimExp> d, const ElabArraydimDeclResult& r, const Env::Cache& c,
                      const DAE::DAElist& dae) {
      ElabArraydimDeclResult out{c, {std::move(d)}, dae};
      out.dims.insert(out.dims.end(), r.dims.begin(), r.dims.end());
      return out;
    };
    try {
      const Absyn::Subscript& d = ad[k];
      // A colon leaves the size open. It is recorded as nullopt, not as a whole dimension, so that
      // compatibleArraydim can still fill it from the binding.
      if (d.is<Absyn::NOSUB>()) {
        const auto& r = getRest(cache);
        return prepend(std::nullopt, r, r.cache, r.dae);
      }
      const Absyn::Exp& e0 = d.as<Absyn::SUBSCRIPT>().subScript;
      // A type name used as a dimension: an enumeration gives its size.
      if (auto c = e0.is<Absyn::CREF>()) {
        // Failure here is not final: a name that is no class, or a class that is no enumeration,
        // falls through and is elaborated as an expression. An enumeration of three literals gives
        // size 3.
        try {
          Absyn::Path path = Absyn::crefToPath(c->componentRef);
          Lookup::ClassResult found = Lookup::lookupClass(cache, env, path, false);
          if (auto n = enumerationSize(found.cls)) {
            const auto& r = getRest(found.cache);
            return prepend(DimExp(DIMSIZE{*n}), r, r.cache, r.dae);
          }
        } catch (const Failure&) {
        }
      }
      // Tested before the subscript is elaborated as an expression: a size that refers to the
      // component being declared is treated like a colon and left to the binding.
      if (isOwnSize(e0, cref)) {
        try {
          const auto& r = getRest(cache);
          return prepend(std::nullopt, r, r.cache, r.dae);
        } catch (const Failure&) {
        }
      }
      // The expression cases share one elaboration of the subscript.
      // A constant without a value, reported as it was read, is all that an
      // integer dimension without a value would say.
      const Error::NoValueWatch noValue;
      auto [c1, e, props, st1, m1] = Static::elabExp(cache, env, e0, impl, st, doVect);
      // Properties other than PROP carry no single type here. They count as variable, match none
      // of the cases below and end in the plain failure without a type message.
      const auto* prop = props.is<Types::PROP>();
      Types::Const constness = prop ? prop->constness : Types::Const::C_VAR;
      // A field may read as a variable although the component around it is a constant or
      // parameter. Taking over that component's constness lets the size be evaluated below instead
      // of being refused as unknown.
      if (prop && isIntegerType(prop->type) && constness == Types::Const::C_VAR)
        constness = ownFieldsConstness(env, e).value_or(constness);
      // Sizes that are not variable are evaluated to a number. If evaluation fails or gives no
      // integer, control falls through, and the expression itself may still serve as the
      // dimension.
      if (prop && isIntegerType(prop->type) && constness != Types::Const::C_VAR) {
        try {
          const Ceval::StartOfUnboundParameter startTaken;
          auto [c2, value, st2] = Ceval::ceval(c1, env, e, impl, st, std::nullopt, Ceval::ReportMode::REPORT);
          if (auto i = value.is<Values::INTEGER>()) {
            // Only sizes of parameter constness are recorded, not constants. This happens before
            // the rest is elaborated, so the references stay collected even if a later dimension
            // fails.
            if (sizingParameters && constness == Types::Const::C_PARAM)
              for (const DAE::ComponentRef& c : Exp::getCrefFromExp(e)) sizingParameters->push_back(c);
            const auto& r = getRest(c2);
            return prepend(DimExp(DIMSIZE{i->integer}), r, r.cache, DAEUtil::joinDaes(m1, r.dae));
          }
        } catch (const Failure&) {
        }
      }
      // Without impl a variable size is final: it fails here with the subscript as written, before
      // the cases that would keep it as an expression.
      if (!impl && prop && isIntegerType(prop->type) && constness == Types::Const::C_VAR) {
        Error::addMessage(Error::DIMENSION_NOT_KNOWN, {Dump::printExpStr(e0)});
        fail();
      }
      // Under impl an integer size that was not evaluated is kept as an index expression, so later
      // steps see a DIMEXP and not a DIMSIZE.
      if (impl && prop && isIntegerType(prop->type)) {
        try {
          const auto& r = getRest(c1);
          return prepend(DimExp(DIMEXP{DAE::INDEX{e}, std::nullopt}), r, r.cache,
                         DAEUtil::joinDaes(m1, r.dae));
        } catch (const Failure&) {
        }
      }
      // Without impl, an integer size call gets here only if its constness is not variable, since
      // the others have already failed above. It is kept unevaluated as the dimension.
      if (prop && e.is<DAE::SIZE>()) {
        try {
          const auto& r = getRest(c1);
          return prepend(DimExp(DIMEXP{DAE::INDEX{e}, std::nullopt}), r, r.cache,
                         DAEUtil::joinDaes(m1, r.dae));
        } catch (const Failure&) {
        }
      }
      if (prop && !(isIntegerType(prop->type) && noValue.causeGiven())) {
        Error::addMessage(Error::ARRAY_DIMENSION_INTEGER,
                          {Exp::printExpStr(e), Types::unparseType(prop->type)});
      }
      fail();
    } catch (const Failure&) {
      // The failures above land here too, and the walk is recursive, so the trace comes from the
      // innermost position outwards, each level printing the subscripts from its own position on.
      if (ZubOptions::debugFlag("failtrace")) {
        Absyn::ArrayDim here(ad.begin() + static_cast<long>(k), ad.end());
        Debug::traceln("- Inst.elabArraydimDecl failed on: " + Absyn::printComponentRefStr(cref) +
                       Dump::printArraydimStr(here));
      }
      fail();
    }
  }
};

}  // namespace

// Registers the instance whose fields ownFieldsConstness may read as constant or parameter. An
// empty environment, an empty prefix, or a variable or discrete component registers nothing.
FieldsOfInstance::FieldsOfInstance(const Env::Env& env, const Prefix::Prefix& pre) {
  const auto* p = pre.is<Prefix::PREFIX>();
  if (env.empty() || p == nullptr || p->classPrefix == SCode::Variability::VAR ||
      p->classPrefix == SCode::Variability::DISCRETE)
    return;
  fieldsOfInstances.emplace_back(env.front(), p->classPrefix == SCode::Variability::CONST ? Types::Const::C_CONST
                                                                                          : Types::Const::C_PARAM);
  // Tells the destructor that there is an entry to remove. Without it, an object that returned
  // early would pop the entry of an enclosing instance.
  pushed = true;
}

FieldsOfInstance::~FieldsOfInstance() {
  // Removes the last entry, whichever it is, so these objects must be destroyed in the reverse
  // order of their construction, as nested scopes do.
  if (pushed) fieldsOfInstances.pop_back();
}

// Collectors nest: the innermost receives the references, and the one before is put back on
// destruction. The vector must outlive this object; it is only appended to, so earlier contents
// and duplicates stay.
SizingParameters::SizingParameters(std::vector<DAE::ComponentRef>& into) : previous(sizingParameters) {
  sizingParameters = &into;
}

SizingParameters::~SizingParameters() { sizingParameters = previous; }

ElabArraydimDeclResult elabArraydimDecl(const Env::Cache& cache, const Env::Env& env,
                                        const Absyn::ComponentRef& cref,
                                        const Absyn::ArrayDim& ad, bool impl,
                                        const std::optional<Session::Symboltable>& st,
                                        bool doVect) {
  return DeclWalk{env, cref, ad, impl, st, doVect}.walk(cache, 0);
}

ElabArraydimResult elabArraydim(const Env::Cache& cache, const Env::Env& env,
                                const Absyn::ComponentRef& cref, const Absyn::Path& path,
                                const Absyn::ArrayDim& ad,
                                const std::optional<Types::EqMod>& eq, bool impl,
                                const std::optional<Session::Symboltable>& st, bool doVect) {
  try {
    // With no binding there is nothing to reconcile, and each open dimension becomes a whole
    // dimension.
    if (!eq) {
      ElabArraydimDeclResult d = elabArraydimDecl(cache, env, cref, ad, impl, st, doVect);
      return {d.cache, completeArraydim(d.dims), d.dae};
    }
    if (auto typed = eq->is<Types::TYPED>()) {
      // The declared and the binding dimensions are computed once; a mismatch
      // between them is reported with the declared ones.
      Types::Type t = Types::getPropType(typed->properties);
      ElabArraydimDeclResult d1 = elabArraydimDecl(cache, env, cref, ad, impl, st, doVect);
      // Kept outside the inner try because elabArraydimType reports its own failure; inside, the
      // same problem would be reported a second time as a size mismatch.
      std::vector<std::optional<DimExp>> d2 = elabArraydimType(t, ad, typed->exp, path);
      try {
        return {d1.cache, compatibleArraydim(d1.dims, d2), d1.dae};
      } catch (const Failure&) {
        if (typed->properties.is<Types::PROP>())
          Error::addMessage(Error::ARRAY_DIMENSION_MISMATCH,
                            {Exp::printExpStr(typed->exp), Types::unparseType(t), printDimStr(d1.dims)});
        throw;
      }
    }
    const auto& untyped = eq->as<Types::UNTYPED>();
    // The binding has to be elaborated first, since its type supplies the other set of dimensions.
    // Its cache is threaded into the declared dimensions, and its DAE is joined ahead of theirs.
    auto [c1, e, props, st1, m1] = Static::elabExp(cache, env, untyped.exp, impl, st, doVect);
    Types::Type t = Types::getPropType(props);
    ElabArraydimDeclResult d1 = elabArraydimDecl(c1, env, cref, ad, impl, st, doVect);
    std::vector<std::optional<DimExp>> d2 = elabArraydimType(t, ad, e, path);
    return {d1.cache, compatibleArraydim(d1.dims, d2), DAEUtil::joinDaes(m1, d1.dae)};
  } catch (const Failure&) {
    if (ZubOptions::debugFlag("failtrace")) {
      Debug::trace("- Inst.elabArraydim failed on: \n\tcref:");
      Debug::trace(Absyn::pathString(path) + " " + Dump::printComponentRefStr(cref));
      Debug::traceln(Dump::printArraydimStr(ad) + " = " + Types::unparseOptionEqMod(eq));
    }
    fail();
  }
}

ElabArraydimResult elabArraydimOpt(const Env::Cache& cache, const Env::Env& env,
                                   const Absyn::ComponentRef& cref, const Absyn::Path& path,
                                   const std::optional<Absyn::ArrayDim>& ad,
                                   const std::optional<Types::EqMod>& eq, bool impl,
                                   const std::optional<Session::Symboltable>& st,
                                   bool doVect) {
  // A component without dimensions returns at once, and its binding is not examined here.
  if (!ad) return {cache, {}, DAEUtil::emptyDae};
  return elabArraydim(cache, env, cref, path, *ad, eq, impl, st, doVect);
}

std::vector<std::optional<DimExp>> elabArraydimType(const Types::Type& type,
                                                    const Absyn::ArrayDim& ad,
                                                    const DAE::Exp& exp,
                                                    const Absyn::Path& path) {
  // The binding may have more dimensions than are declared, because the element type can be an
  // array itself: a 3 by 2 binding fits x[3], and only the 3 is used. Fewer dimensions are an
  // error.
  if (Types::ndims(type) >= static_cast<long>(ad.size())) {
    // tryCall turns a failure into an empty result, so a type that runs out of array levels gets
    // the same message as one with too few dimensions.
    if (auto r = tryCall([&] { return elabArraydimType2(type, ad); })) return *r;
  }
  Error::addMessage(Error::MODIFIER_DECLARATION_TYPE_MISMATCH_ERROR,
                    {Absyn::pathString(path) + Dump::printArraydimStr(ad), Exp::printExpStr(exp),
                     Types::unparseType(type)});
  fail();
}

std::vector<std::optional<DimExp>> elabArraydimType2(const Types::Type& type,
                                                     const Absyn::ArrayDim& ad) {
  std::vector<std::optional<DimExp>> out;
  std::vector<const Types::Type*> levels;
  const Types::Type* t = &type;
  // Peels one array level off the type for each declared dimension. Only the number of subscripts
  // matters here; what they say is compared later, in compatibleArraydim.
  for (size_t k = 0; k < ad.size(); ++k) {
    levels.push_back(t);
    const auto* arr = t->kind.is<Types::T_ARRAY>();
    if (!arr) {
      // Each level of the walk reports itself as the failure passes through,
      // the innermost first.
      if (ZubOptions::debugFlag("failtrace")) {
        for (size_t j = levels.size(); j-- > 0;) {
          Debug::fprint("failtrace", "Undefined!");
          Debug::fprint("failtrace", " The type detected: ");
          Debug::fprint("failtrace", Types::printTypeStr(*levels[j]));
        }
      }
      fail();
    }
    // An array level of unknown size stays open, so the declared dimension decides.
    if (arr->dimension) out.push_back(DimExp(DIMSIZE{*arr->dimension}));
    else out.push_back(std::nullopt);
    t = &arr->elementType;
  }
  return out;
}

void arraydimCondition(const DimExp&, const DimExp&) {}

// Merges position by position, and the lists must be equally long. Declared {2, none} with binding
// {2, 3} gives {2, 3}, while {2} with {3} fails.
std::vector<DimExp> compatibleArraydim(const std::vector<std::optional<DimExp>>& declared,
                                       const std::vector<std::optional<DimExp>>& binding) {
  if (declared.size() != binding.size()) {
    Debug::fprintln("failtrace", "- Inst.compatibleArraydim failed");
    fail();
  }
  std::vector<DimExp> out;
  out.reserve(declared.size());
  for (size_t k = 0; k < declared.size(); ++k) {
    const auto& x = declared[k];
    const auto& y = binding[k];
    if (x && y) {
      const auto* xs = x->is<DIMSIZE>();
      const auto* ys = y->is<DIMSIZE>();
      if (xs && ys) {
        if (xs->size != ys->size) {
          Debug::fprintln("failtrace", "- Inst.compatibleArraydim failed");
          fail();
        }
        out.push_back(*x);
      } else if (ys) {
        arraydimCondition(*y, *x);
        out.push_back(DIMEXP{DAE::INDEX{DAE::ICONST{ys->size}}, std::nullopt});
      } else if (xs) {
        arraydimCondition(*x, *y);
        out.push_back(DIMEXP{DAE::INDEX{DAE::ICONST{xs->size}}, std::nullopt});
      } else {
        // Two expressions are not compared; the declared one is kept.
        out.push_back(*x);
      }
    } else if (x) {
      out.push_back(*x);
    } else if (y) {
      out.push_back(*y);
    } else {
      out.push_back(wholeDim());
    }
  }
  return out;
}

std::vector<DimExp> completeArraydim(const std::vector<std::optional<DimExp>>& dims) {
  std::vector<DimExp> out;
  out.reserve(dims.size());
  for (const auto& d : dims) out.push_back(d ? *d : wholeDim());
  return out;
}

// Text for the mismatch messages: {2, none} prints as "2,:".
std::string printDimStr(const std::vector<std::optional<DimExp>>& dims) {
  std::string out;
  for (size_t k = 0; k < dims.size(); ++k) {
    if (k) out += ",";
    const auto& d = dims[k];
    if (!d) out += ":";
    else if (auto s = d->is<DIMSIZE>()) out += std::to_string(s->size);
    else out += Exp::printSubscriptStr(d->as<DIMEXP>().subscript);
  }
  return out;
}

// Sizes and index expressions always convert. A whole dimension converts only under impl, and a
// slice never does; the message is queued only without impl, so implicit instantiation fails
// silently.
DAE::Subscript instDimExp(const DimExp& dim, bool impl) {
  if (auto s = dim.is<DIMSIZE>()) return DAE::INDEX{DAE::ICONST{s->size}};
  const DAE::Subscript& sub = dim.as<DIMEXP>().subscript;
  if (sub.is<DAE::INDEX>()) return sub;
  if (sub.is<DAE::WHOLEDIM>()) {
    if (impl) return sub;
    Error::addMessage(Error::DIMENSION_NOT_KNOWN, {":"});
    fail();
  }
  if (!impl) Error::addMessage(Error::DIMENSION_NOT_KNOWN, {Exp::printExpStr(sub.as<DAE::SLICE>().exp)});
  fail();
}

std::vector<DAE::Subscript> instDimExpLst(const std::vector<DimExp>& dims, bool impl) {
  // The later dimensions are converted first, so their messages come first.
  std::vector<DAE::Subscript> out(dims.size(), DAE::Subscript(DAE::WHOLEDIM{}));
  for (size_t k = dims.size(); k-- > 0;) out[k] = instDimExp(dims[k], impl);
  return out;
}

// Every subscript must be an integer literal, otherwise the whole call fails. The result therefore
// holds no empty entry, although its type allows one.
std::vector<std::optional<long>> instdimsIntOptList(const std::vector<DAE::Subscript>& subs) {
  std::vector<std::optional<long>> out;
  out.reserve(subs.size());
  for (const auto& s : subs) {
    const auto* idx = s.is<DAE::INDEX>();
    if (!idx) fail();
    const auto* i = idx->exp.is<DAE::ICONST>();
    if (!i) fail();
    out.push_back(i->value);
  }
  return out;
}

DimExp makeDimexpFromInt(long size) { return DIMSIZE{size}; }

// An absent list and an empty one become the same here, so callers that must tell them apart have
// to test the optional themselves.
Absyn::ArrayDim getOptionArraydim(const std::optional<Absyn::ArrayDim>& ad) {
  return ad ? *ad : Absyn::ArrayDim{};
}

}  // namespace Inst
