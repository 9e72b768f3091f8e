// Which references are states (the arguments of der() in the equations),
// which variables and expressions are discrete, and which unknowns an
// expression mentions.
#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "backend/DAELow/lookup.hpp"
#include "backend/DAELow/passes.hpp"
#include "backend/DAELow/translate.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace DAELow {

namespace {

// Matches just a path of one identifier, so a call whose path is qualified does not count as der
// even if its last name is der.
bool isSimpleCall(const DAE::CALL& c, const char* name) {
  auto i = c.path.is<Absyn::IDENT>();
  return i && i->name == name;
}

// The element's own expressions, each given to search.
template <class S>
void statesOfElement(const DAE::Element& e, S& search) {
  // The kinds without a branch give search nothing. COMP is one of them: statesOfList goes into
  // its list itself, so a caller that passes single elements gets nothing from a COMP.
  if (auto d = e.is<DAE::DEFINE>()) {
    search(d->exp);
  } else if (auto d = e.is<DAE::INITIALDEFINE>()) {
    search(d->exp);
  } else if (auto q = e.is<DAE::EQUATION>()) {
    search(q->lhs);
    search(q->rhs);
  } else if (auto a = e.is<DAE::ARRAY_EQUATION>()) {
    search(a->lhs);
    search(a->rhs);
  } else if (auto c = e.is<DAE::COMPLEX_EQUATION>()) {
    search(c->lhs);
    search(c->rhs);
  } else if (auto i = e.is<DAE::INITIALEQUATION>()) {
    search(i->lhs);
    search(i->rhs);
  }
}

// The elements of a list are searched from the last to the first, except
// that a COMP's own list is searched where the COMP stands, before the
// elements after it.
template <class S>
void statesOfList(const std::vector<DAE::Element>& elements, S& search) {
  // The pointers refer into elements, which outlives this call. For the list a, COMP{b, c}, d the
  // COMP is entered while a waits, so the order of the search is c, b, d, a.
  std::vector<const DAE::Element*> pending;
  for (const DAE::Element& e : elements) {
    if (auto c = e.is<DAE::COMP>())
      statesOfList(c->elements, search);
    else
      pending.push_back(&e);
  }
  for (size_t k = pending.size(); k-- > 0;) statesOfElement(*pending[k], search);
}

// Declared ahead because the functions over whole lists use it, while its definition stands
// further down, in the same unnamed namespace.
template <class F>
void eachDerivativeKey(const DAE::Exp& e, F& f);

// The union of two lists as sets: b, preceded by the elements of a not yet
// there, each put in front as a is walked.
std::vector<DAE::Exp> unionExp(const std::vector<DAE::Exp>& a, const std::vector<DAE::Exp>& b) {
  // The order of the arguments shows in the result: a = [x, y] with b = [z] gives [y, x, z], and a
  // = [x, y] with b = [y] gives [x, y].
  return Util::listUnionOnTrue(a, b, Exp::expEqual);
}

// Folds from the left, so each step puts what has been gathered in front of the next list. [x],
// [y], [z] give [x, y] after the first step and [y, x, z] after the second. A sole list comes back
// as it is, and duplicates inside it stay.
std::vector<DAE::Exp> unionOfLists(const std::vector<std::vector<DAE::Exp>>& lists) {
  if (lists.empty()) return {};
  std::vector<DAE::Exp> acc = lists.front();
  for (size_t k = 1; k < lists.size(); ++k) acc = unionExp(acc, lists[k]);
  return acc;
}

// An expression whose search fails adds an empty list, since statesAndVarsExp turns a Failure into
// one; the results of the others are kept.
std::vector<DAE::Exp> unionOver(const std::vector<DAE::Exp>& es, const Variables& vars) {
  std::vector<std::vector<DAE::Exp>> lists;
  lists.reserve(es.size());
  for (const DAE::Exp& e : es) lists.push_back(statesAndVarsExp(e, vars));
  return unionOfLists(lists);
}

// True for an empty list, which makes a call without arguments, or an algorithm without inputs,
// discrete unless a special case decides first. The test stands before "&& all" so that each
// expression is still examined after one has turned out not to be discrete.
bool allDiscrete(const std::vector<DAE::Exp>& es, const Variables& vars, const Variables& known) {
  bool all = true;
  for (const DAE::Exp& e : es) all = isDiscreteExp(e, vars, known) && all;
  return all;
}

// The numbers of one lookup here, kept from lookup to lookup; each use ends
// before the next lookup.
std::vector<long>& lookupScratch() {
  // One vector per thread, so threads do not disturb each other and no lock is needed. Within a
  // thread the next lookup overwrites the numbers: read what is needed before recursing or looking
  // up again.
  thread_local std::vector<long> found;
  return found;
}

// The order of the lookups decides: vars first, then the name time, then known, and last the
// enumerations. A variable found in vars is therefore judged by its kind even if it is called
// time.
bool isDiscreteCref(const DAE::ComponentRef& cr, const Variables& vars, const Variables& known) {
  std::vector<long>& f = lookupScratch();
  // A reference may stand for several variables, such as the elements of an array; the kind of the
  // first one found speaks for the whole reference.
  if (getVarNumbersInto(cr, vars, f) && !f.empty()) return isKindDiscrete(varAtNumber(vars, f.front()).varKind);
  auto ident = cr.is<DAE::CREF_IDENT>();
  if (ident && ident->ident == "time") return false;
  if (getVarNumbersInto(cr, known, f) && !f.empty()) {
    const Var& v = varAtNumber(known, f.front());
    // Tested before the kind, so an input among the known variables is not discrete even where its
    // kind is DISCRETE.
    if (isInput(v)) return false;
    return isKindDiscrete(v.varKind);
  }
  if (ident) return ident->type.is<DAE::ET_ENUM>() != nullptr;
  // An enumeration literal under its path (E.b, as when conditions keep it)
  // is a constant too.
  return Exp::enumLiteralIndex(cr).has_value();
}

}  // namespace

// The search starts from the given tree and replaces out with the result of each expression, so
// the keys reach treeAdd in the order of statesOfList.
BinTree states(const DAE::DAElist& dae, const BinTree& tree) {
  BinTree out = tree;
  auto search = [&](const DAE::Exp& e) { out = statesExp(e, out); };
  statesOfList(dae.elements, search);
  return out;
}

// The texts as treeAdd makes them (enumeration subscripts converted, then
// printed); a key whose text cannot be made is left out as the tree leaves
// it out.
std::unordered_set<std::string> stateTexts(const DAE::DAElist& dae) {
  std::unordered_set<std::string> out;
  // A Failure thrown here is caught in eachDerivativeKey around its call of f. The insertion comes
  // last, so a key that fails leaves the set as it was.
  auto add = [&](const DAE::ComponentRef& key) { out.insert(Exp::printComponentRefStr(Exp::convertEnumCref(key))); };
  auto search = [&](const DAE::Exp& e) { eachDerivativeKey(e, add); };
  statesOfList(dae.elements, search);
  return out;
}

// The set does not depend on the order in which the elements are searched.
std::optional<std::unordered_set<std::string>> stateTextsWithoutDelay(const DAE::DAElist& dae) {
  // Filled by visit during the same walk that looks for delay, which saves a second pass over the
  // elements. What has been gathered is given up if the walk reports a delay or a search fails.
  std::unordered_set<std::string> out;
  auto add = [&](const DAE::ComponentRef& key) { out.insert(Exp::printComponentRefStr(Exp::convertEnumCref(key))); };
  auto search = [&](const DAE::Exp& e) { eachDerivativeKey(e, add); };
  bool failed = false;
  const std::function<void(const DAE::Element&)> visit = [&](const DAE::Element& e) {
    // After one failure the result is settled, so the rest of the walk does no further work here.
    // A COMP can be passed over because statesOfElement finds nothing in it.
    if (failed || e.is<DAE::COMP>()) return;
    try {
      statesOfElement(e, search);
    } catch (const Failure&) {
      // The failure is kept in a flag so that it does not travel through mayHoldDelayVisiting,
      // which is still running at this point.
      failed = true;
    }
  };
  // The walk has to come first in this condition: it is what fills out and sets failed.
  if (mayHoldDelayVisiting(dae, &visit) || failed) return std::nullopt;
  return out;
}

// Adds to the texts already there, so a set can be built up element by element. The texts are made
// as in stateTexts and can be compared with its result.
void addStateTexts(const DAE::Element& e, std::unordered_set<std::string>& texts) {
  auto add = [&](const DAE::ComponentRef& key) { texts.insert(Exp::printComponentRefStr(Exp::convertEnumCref(key))); };
  auto search = [&](const DAE::Exp& x) { eachDerivativeKey(x, add); };
  statesOfElement(e, search);
}

// The same for a TextSet, whose insert ignores a text it already holds.
void addStateTexts(const DAE::Element& e, TextSet& texts) {
  auto add = [&](const DAE::ComponentRef& key) { texts.insert(Exp::printComponentRefStr(Exp::convertEnumCref(key))); };
  auto search = [&](const DAE::Exp& x) { eachDerivativeKey(x, add); };
  statesOfElement(e, search);
}

void TextSet::insert(std::string text) {
  // Computed once and used both for the search and for the new slot.
  const uint64_t hash = textHash(text);
  if (contains(text, hash)) return;
  // The slot records the place the text is about to take, so it must be made before the push_back:
  // with three texts stored, the new one gets index 3. Indices are held in 32 bits.
  slots_.insert(hash, static_cast<uint32_t>(texts_.size()));
  texts_.push_back(std::move(text));
}

namespace {

// Calls f with the reference of every der() call in e, stringified, in the
// order of the search: a failure there (of f or of the stringifying) leaves
// the call's reference out, and its arguments are searched instead.
template <class F>
void eachDerivativeKey(const DAE::Exp& e, F& f) {
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, DAE::BINARY>():
      eachDerivativeKey(e.as<DAE::BINARY>().left, f);
      eachDerivativeKey(e.as<DAE::BINARY>().right, f);
      break;
    case ctorIndex<DAE::Exp, DAE::LBINARY>():
      eachDerivativeKey(e.as<DAE::LBINARY>().left, f);
      eachDerivativeKey(e.as<DAE::LBINARY>().right, f);
      break;
    case ctorIndex<DAE::Exp, DAE::RELATION>():
      eachDerivativeKey(e.as<DAE::RELATION>().left, f);
      eachDerivativeKey(e.as<DAE::RELATION>().right, f);
      break;
    case ctorIndex<DAE::Exp, DAE::UNARY>():
      eachDerivativeKey(e.as<DAE::UNARY>().operand, f);
      break;
    case ctorIndex<DAE::Exp, DAE::LUNARY>():
      eachDerivativeKey(e.as<DAE::LUNARY>().operand, f);
      break;
    case ctorIndex<DAE::Exp, DAE::CAST>():
      eachDerivativeKey(e.as<DAE::CAST>().operand, f);
      break;
    case ctorIndex<DAE::Exp, DAE::IFEXP>(): {
      const auto& i = e.as<DAE::IFEXP>();
      eachDerivativeKey(i.condition, f);
      eachDerivativeKey(i.thenBranch, f);
      eachDerivativeKey(i.elseBranch, f);
      break;
    }
    case ctorIndex<DAE::Exp, DAE::CALL>(): {
      const auto& c = e.as<DAE::CALL>();
      // Only der of a plain reference gives a key. In der(der(x)) the outer argument is a call, so
      // the outer call is passed through and x is found at the inner one.
      if (isSimpleCall(c, "der") && c.arguments.size() == 1)
        if (auto r = c.arguments.front().is<DAE::CREF>()) {
          try {
            f(Exp::stringifyComponentRef(r->componentRef));
            // Leaves the switch, so the arguments are not searched once f has taken the key.
            break;
          } catch (const Failure&) {
          }
        }
      for (const DAE::Exp& a : c.arguments) eachDerivativeKey(a, f);
      break;
    }
    case ctorIndex<DAE::Exp, DAE::ARRAY>():
      for (const DAE::Exp& a : e.as<DAE::ARRAY>().elements) eachDerivativeKey(a, f);
      break;
    case ctorIndex<DAE::Exp, DAE::TUPLE>():
      for (const DAE::Exp& a : e.as<DAE::TUPLE>().elements) eachDerivativeKey(a, f);
      break;
    case ctorIndex<DAE::Exp, DAE::MATRIX>():
      for (const auto& row : e.as<DAE::MATRIX>().rows)
        for (const DAE::MatrixEntry& entry : row) eachDerivativeKey(entry.first, f);
      break;
    case ctorIndex<DAE::Exp, DAE::ASUB>():
      // Only the array is searched, not the subscript.
      eachDerivativeKey(e.as<DAE::ASUB>().array, f);
      break;
    case ctorIndex<DAE::Exp, DAE::REDUCTION>():
      eachDerivativeKey(e.as<DAE::REDUCTION>().body, f);
      eachDerivativeKey(e.as<DAE::REDUCTION>().range, f);
      break;
    // Constants and plain references hold no der() call. RANGE, SIZE and PARTEVALFUNCTION also end
    // here and are not entered.
    default:
      break;
  }
}

}  // namespace

BinTree statesExp(const DAE::Exp& e, const BinTree& tree) {
  BinTree out = tree;
  // out is assigned only once treeAdd has returned, so a key it fails on leaves the tree built so
  // far in place.
  auto add = [&](const DAE::ComponentRef& key) { out = treeAdd(out, key, 0); };
  eachDerivativeKey(e, add);
  return out;
}

// Appends to keys and keeps repetitions: der(x) + der(x) adds x twice, where the sets of texts
// would hold it once.
void derivativeKeys(const DAE::Exp& e, std::vector<DAE::ComponentRef>& keys) {
  // As the tree stores a key: its enumeration subscript converted.
  auto add = [&](const DAE::ComponentRef& key) { keys.push_back(Exp::convertEnumCref(key)); };
  eachDerivativeKey(e, add);
}

Variables detectImplicitDiscrete(const Variables& vars, const std::vector<Equation>& eqns) {
  Variables out = vars;
  for (const Equation& e : eqns) {
    auto w = e.is<WHEN_EQUATION>();
    if (!w) continue;
    // Looked up in out rather than vars, so that a later when equation sees the kinds set for
    // earlier ones. A left side that is not found is passed over.
    std::optional<std::pair<std::vector<Var>, std::vector<long>>> f = getVarOpt(w->whenEquation->left, out);
    if (!f || f->first.empty()) continue;
    // If addVar fails, tryCall gives no value and out stays as it was; the remaining equations are
    // still handled.
    if (auto added = tryCall([&] { return addVar(setVarKind(f->first.front(), DISCRETE{}), out); })) out = *added;
  }
  return out;
}

bool isDiscreteEquation(const Equation& eq, const Variables& vars, const Variables& known) {
  // Both sides must be discrete; one continuous side makes the equation continuous.
  if (auto e = eq.is<EQUATION>()) return allDiscrete({e->exp, e->scalar}, vars, known);
  if (auto a = eq.is<ARRAY_EQUATION>()) return allDiscrete(a->crefOrDerCref, vars, known);
  if (auto s = eq.is<SOLVED_EQUATION>())
    return allDiscrete({DAE::CREF{s->componentRef, DAE::ET_OTHER{}}, s->exp}, vars, known);
  if (auto r = eq.is<RESIDUAL_EQUATION>()) return isDiscreteExp(r->exp, vars, known);
  if (auto a = eq.is<ALGORITHM>()) return allDiscrete(a->in, vars, known);
  if (eq.is<WHEN_EQUATION>()) return true;
  // The one kind left after the tests above. A new kind of equation needs its own branch before
  // this line, since as assumes a COMPLEX_EQUATION.
  const auto& c = eq.as<COMPLEX_EQUATION>();
  return allDiscrete({c.lhs, c.rhs}, vars, known);
}

// In doubt the answer is false: a kind without a case, or a Failure, counts as not discrete. Each
// level of the recursion catches for itself, so a failure in one operand makes that operand false
// and its siblings are still examined.
bool isDiscreteExp(const DAE::Exp& e, const Variables& vars, const Variables& known) {
  try {
    switch (e.ctor()) {
      case ctorIndex<DAE::Exp, DAE::ICONST>():
      case ctorIndex<DAE::Exp, DAE::RCONST>():
      case ctorIndex<DAE::Exp, DAE::SCONST>():
      case ctorIndex<DAE::Exp, DAE::BCONST>():
      // A relation is discrete whatever its operands are: x > 1.0 counts as discrete even where x
      // is a state.
      case ctorIndex<DAE::Exp, DAE::RELATION>():
        return true;
      case ctorIndex<DAE::Exp, DAE::CREF>():
        return isDiscreteCref(e.as<DAE::CREF>().componentRef, vars, known);
      case ctorIndex<DAE::Exp, DAE::BINARY>(): {
        const auto& b = e.as<DAE::BINARY>();
        return allDiscrete({b.left, b.right}, vars, known);
      }
      case ctorIndex<DAE::Exp, DAE::LBINARY>(): {
        const auto& b = e.as<DAE::LBINARY>();
        return allDiscrete({b.left, b.right}, vars, known);
      }
      case ctorIndex<DAE::Exp, DAE::UNARY>():
        return isDiscreteExp(e.as<DAE::UNARY>().operand, vars, known);
      case ctorIndex<DAE::Exp, DAE::LUNARY>():
        return isDiscreteExp(e.as<DAE::LUNARY>().operand, vars, known);
      case ctorIndex<DAE::Exp, DAE::CAST>():
        return isDiscreteExp(e.as<DAE::CAST>().operand, vars, known);
      case ctorIndex<DAE::Exp, DAE::IFEXP>(): {
        const auto& i = e.as<DAE::IFEXP>();
        // For "if x > 1.0 then 2.0 else y" with y continuous, the condition and the first branch
        // are discrete but y is not, so the whole is not.
        return allDiscrete({i.condition, i.thenBranch, i.elseBranch}, vars, known);
      }
      case ctorIndex<DAE::Exp, DAE::CALL>(): {
        const auto& c = e.as<DAE::CALL>();
        if (auto id = c.path.is<Absyn::IDENT>()) {
          // integer(), floor(), ceil() and div() change their value only at
          // the events they raise (a zero crossing of their argument). mod()
          // and rem() of a varying value also vary between their steps, and
          // abs() and sign() raise no events: these are discrete only where
          // their arguments are.
          static const char* const alwaysDiscrete[] = {"pre",  "change", "edge", "floor",
                                                       "ceil", "integer", "div"};
          for (const char* n : alwaysDiscrete)
            if (id->name == n) return true;
          // Decided before the arguments are looked at: noEvent(x > 1.0) is not discrete although
          // x > 1.0 alone is.
          if (id->name == "noEvent") return false;
        }
        // Also reached by calls with a qualified path, which skip the names above and are judged
        // by their arguments alone.
        return allDiscrete(c.arguments, vars, known);
      }
      case ctorIndex<DAE::Exp, DAE::ARRAY>():
        return allDiscrete(e.as<DAE::ARRAY>().elements, vars, known);
      case ctorIndex<DAE::Exp, DAE::TUPLE>():
        return allDiscrete(e.as<DAE::TUPLE>().elements, vars, known);
      case ctorIndex<DAE::Exp, DAE::MATRIX>(): {
        bool all = true;
        for (const auto& row : e.as<DAE::MATRIX>().rows)
          for (const DAE::MatrixEntry& entry : row) all = isDiscreteExp(entry.first, vars, known) && all;
        return all;
      }
      case ctorIndex<DAE::Exp, DAE::RANGE>(): {
        const auto& r = e.as<DAE::RANGE>();
        bool all = isDiscreteExp(r.start, vars, known);
        // A range without a step is judged by its bounds: 1:n is discrete exactly where n is.
        if (r.step) all = isDiscreteExp(*r.step, vars, known) && all;
        return isDiscreteExp(r.stop, vars, known) && all;
      }
      case ctorIndex<DAE::Exp, DAE::ASUB>():
        return isDiscreteExp(e.as<DAE::ASUB>().array, vars, known);
      case ctorIndex<DAE::Exp, DAE::SIZE>(): {
        const auto& s = e.as<DAE::SIZE>();
        bool all = isDiscreteExp(s.array, vars, known);
        return (!s.dimension || isDiscreteExp(*s.dimension, vars, known)) && all;
      }
      case ctorIndex<DAE::Exp, DAE::REDUCTION>(): {
        const auto& r = e.as<DAE::REDUCTION>();
        return allDiscrete({r.body, r.range}, vars, known);
      }
      default:
        return false;
    }
  } catch (const Failure&) {
    return false;
  }
}

namespace {

// True if a position is an INDEX or SLICE whose expression is not constant. Other subscripts do
// not count, so m[i, :] qualifies through i, while m[2, :] does not.
bool variableSubscripts(const std::vector<DAE::Subscript>& subs) {
  for (const DAE::Subscript& s : subs) {
    if (const auto* i = s.is<DAE::INDEX>(); i && Exp::isNotConst(i->exp)) return true;
    if (const auto* l = s.is<DAE::SLICE>(); l && Exp::isNotConst(l->exp)) return true;
  }
  return false;
}

}  // namespace

// The result holds references and der() calls, not their names alone. Its order follows from the
// unions, and a Failure empties the list of the level at which it is caught, leaving the other
// operands' results to the caller.
std::vector<DAE::Exp> statesAndVarsExp(const DAE::Exp& e, const Variables& vars) {
  try {
    switch (e.ctor()) {
      case ctorIndex<DAE::Exp, DAE::CREF>(): {
        const DAE::ComponentRef& c = e.as<DAE::CREF>().componentRef;
        // A reference that is found is returned as written and not split into elements. The cases
        // below apply only when this lookup fails.
        if (getVarNumbersInto(c, vars, lookupScratch())) return {e};
        // A whole record (r2 := r1 in an algorithm, a call's argument) reads
        // each of its fields.
        if (const auto* rec = e.as<DAE::CREF>().type.is<DAE::ET_COMPLEX>()) {
          std::vector<DAE::Exp> fields;
          for (const DAE::ExpVar& f : rec->variables) {
            // For a record r with fields a and b this searches r.a and r.b. A field that is itself
            // a record and not found as a variable is split in the same way, through its type.
            std::vector<DAE::Exp> read =
                statesAndVarsExp(DAE::CREF{Exp::extendCref(c, f.type, f.name, {}), f.type}, vars);
            fields.insert(fields.end(), read.begin(), read.end());
          }
          return fields;
        }
        // A part of an array at positions known only at run time (m[i, :]
        // in a for loop) reads the whole array, as an element read there
        // does.
        if (const auto* id = c.is<DAE::CREF_IDENT>(); id && variableSubscripts(id->subscripts)) {
          // The same name without subscripts: m[i, 2] becomes m. If m is not in vars either, the
          // result is empty.
          const DAE::ComponentRef whole = DAE::CREF_IDENT{id->ident, id->type, {}};
          if (getVarNumbersInto(whole, vars, lookupScratch())) return {DAE::CREF{whole, id->type}};
        }
        return {};
      }
      case ctorIndex<DAE::Exp, DAE::BINARY>(): {
        const auto& b = e.as<DAE::BINARY>();
        return unionExp(statesAndVarsExp(b.left, vars), statesAndVarsExp(b.right, vars));
      }
      case ctorIndex<DAE::Exp, DAE::LBINARY>(): {
        const auto& b = e.as<DAE::LBINARY>();
        return unionExp(statesAndVarsExp(b.left, vars), statesAndVarsExp(b.right, vars));
      }
      case ctorIndex<DAE::Exp, DAE::RELATION>(): {
        const auto& b = e.as<DAE::RELATION>();
        // The two lists are joined without removing duplicates: x > x gives x twice, where x + x
        // gives it once.
        std::vector<DAE::Exp> out = statesAndVarsExp(b.left, vars);
        std::vector<DAE::Exp> r = statesAndVarsExp(b.right, vars);
        out.insert(out.end(), r.begin(), r.end());
        return out;
      }
      case ctorIndex<DAE::Exp, DAE::UNARY>():
        return statesAndVarsExp(e.as<DAE::UNARY>().operand, vars);
      case ctorIndex<DAE::Exp, DAE::LUNARY>():
        return statesAndVarsExp(e.as<DAE::LUNARY>().operand, vars);
      case ctorIndex<DAE::Exp, DAE::CAST>():
        return statesAndVarsExp(e.as<DAE::CAST>().operand, vars);
      case ctorIndex<DAE::Exp, DAE::IFEXP>(): {
        const auto& i = e.as<DAE::IFEXP>();
        return unionOfLists({statesAndVarsExp(i.condition, vars), statesAndVarsExp(i.thenBranch, vars),
                             statesAndVarsExp(i.elseBranch, vars)});
      }
      case ctorIndex<DAE::Exp, DAE::CALL>(): {
        const auto& c = e.as<DAE::CALL>();
        if (isSimpleCall(c, "der") && c.arguments.size() == 1)
          if (auto r = c.arguments.front().is<DAE::CREF>())
            if (std::vector<long>& f = lookupScratch(); getVarNumbersInto(r->componentRef, vars, f)) {
              // der(x) counts as an unknown only where x is a state, and then the call itself is
              // returned, not x. For a variable of another kind nothing is returned. If x is not
              // in vars, the arguments are searched as for other calls.
              if (!f.empty() && varAtNumber(vars, f.front()).varKind.is<STATE>()) return {e};
              return {};
            }
        return unionOver(c.arguments, vars);
      }
      case ctorIndex<DAE::Exp, DAE::PARTEVALFUNCTION>():
        return unionOver(e.as<DAE::PARTEVALFUNCTION>().arguments, vars);
      case ctorIndex<DAE::Exp, DAE::ARRAY>():
        return unionOver(e.as<DAE::ARRAY>().elements, vars);
      case ctorIndex<DAE::Exp, DAE::TUPLE>():
        return unionOver(e.as<DAE::TUPLE>().elements, vars);
      case ctorIndex<DAE::Exp, DAE::MATRIX>(): {
        // The union of the later rows' result followed by the row's element
        // lists, the last row first.
        const auto& rows = e.as<DAE::MATRIX>().rows;
        std::vector<DAE::Exp> acc;
        for (size_t k = rows.size(); k-- > 0;) {
          // The result so far leads the lists, so the fold puts it in front of each element's list
          // in turn. For the rows [x, y] and [z, w] the last row gives [z, w], and the first row
          // then turns this into [w, z, x] and [x, z, w, y].
          std::vector<std::vector<DAE::Exp>> lists{acc};
          for (const DAE::MatrixEntry& entry : rows[k]) lists.push_back(statesAndVarsExp(entry.first, vars));
          acc = unionOfLists(lists);
        }
        return acc;
      }
      case ctorIndex<DAE::Exp, DAE::ASUB>():
        return statesAndVarsExp(e.as<DAE::ASUB>().array, vars);
      case ctorIndex<DAE::Exp, DAE::REDUCTION>(): {
        const auto& r = e.as<DAE::REDUCTION>();
        return unionExp(statesAndVarsExp(r.body, vars), statesAndVarsExp(r.range, vars));
      }
      default:
        return {};
    }
  } catch (const Failure&) {
    return {};
  }
}

}  // namespace DAELow
