// Components of arrays of components named at positions known only at run
// time (a[k].x, a[2, k].v[j]). Each element a[1].x ... a[n].x is a variable
// of its own, so such a reference reads the array of them at the position,
// as an array variable is read at a varying index; an assignment to one in
// an algorithm becomes the choice among assignments to each. What cannot be
// taken so is refused, naming the reference, before anything is sorted.
#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "model/Algorithm.hpp"
#include "model/ClassInf.hpp"
#include "model/DAEUtil.hpp"
#include "model/Error.hpp"
#include "model/Exp.hpp"

#include <functional>
#include <string>
#include <vector>

namespace DAELow {

namespace {

// The most elements one reference may choose among.
constexpr long mostChoices = 10000;

// A subscript of the reference whose value varies, with the size of its
// dimension.
struct Varying {
  size_t level;
  size_t position;
  DAE::Exp exp;
  long size;
};

bool isVarying(const DAE::Subscript& s) {
  const auto* i = s.is<DAE::INDEX>();
  return i && Exp::isNotConst(i->exp);
}

// Whether a part before the last one of the reference has a varying
// position: only those are not variables of their own.
bool innerVarying(const DAE::ComponentRef& c) {
  const std::vector<Exp::CrefLevel> levels = Exp::crefLevels(c);
  for (size_t l = 0; l + 1 < levels.size(); ++l)
    for (const DAE::Subscript& s : *levels[l].subscripts)
      if (isVarying(s)) return true;
  return false;
}

bool needsChoice(const DAE::ComponentRef& c) { return c.is<DAE::CREF_QUAL>() && innerVarying(c); }

// The type a field is declared with in the class type of the part before
// it (of its elements, for an array of components); none where that type
// does not list it.
const DAE::ExpType* fieldType(const DAE::ExpType& outer, const std::string& name) {
  const DAE::ExpType* t = &outer;
  if (const auto* a = t->is<DAE::ET_ARRAY>()) t = &a->elementType;
  const auto* c = t->is<DAE::ET_COMPLEX>();
  if (c == nullptr) return nullptr;
  for (const DAE::ExpVar& v : c->variables)
    if (v.name == name) return &v.type;
  return nullptr;
}

// The varying subscripts of the reference, each with its dimension's size;
// none when a part has a slice or a dimension of unknown size, or the
// choices are too many.
std::optional<std::vector<Varying>> varyingSubscripts(const DAE::ComponentRef& c) {
  std::vector<Varying> out;
  const std::vector<Exp::CrefLevel> levels = Exp::crefLevels(c);
  long choices = 1;
  for (size_t l = 0; l < levels.size(); ++l) {
    const std::vector<DAE::Subscript>& subs = *levels[l].subscripts;
    // The type of a part after a subscripted one may hold the dimensions
    // before it too (x of a[k].x as 3,2 with a[3]): a field's own
    // dimensions are those its class declares.
    const DAE::ExpType* own = l > 0 ? fieldType(*levels[l - 1].type, *levels[l].ident) : nullptr;
    const auto* array = (own != nullptr ? own : levels[l].type)->is<DAE::ET_ARRAY>();
    for (size_t p = 0; p < subs.size(); ++p) {
      if (!subs[p].is<DAE::INDEX>()) return std::nullopt;
      if (!isVarying(subs[p])) continue;
      if (!array || p >= array->dimensions.size() || !array->dimensions[p] || *array->dimensions[p] < 1)
        return std::nullopt;
      const long n = *array->dimensions[p];
      choices *= n;
      if (choices > mostChoices) return std::nullopt;
      out.push_back({l, p, subs[p].as<DAE::INDEX>().exp, n});
    }
  }
  return out;
}

// The reference with the varying subscripts given the values.
DAE::ComponentRef atValues(const DAE::ComponentRef& c, const std::vector<Varying>& varying,
                           const std::vector<long>& values, size_t level = 0) {
  auto subs = [&](const std::vector<DAE::Subscript>& given) {
    std::vector<DAE::Subscript> out = given;
    for (size_t k = 0; k < varying.size(); ++k)
      if (varying[k].level == level) out[varying[k].position] = DAE::INDEX{DAE::ICONST{values[k]}};
    return out;
  };
  if (const auto* q = c.is<DAE::CREF_QUAL>())
    return DAE::CREF_QUAL{q->ident, q->type, subs(q->subscripts), atValues(q->rest, varying, values, level + 1)};
  const auto& i = c.as<DAE::CREF_IDENT>();
  return DAE::CREF_IDENT{i.ident, i.type, subs(i.subscripts)};
}

// The (nested) array of the elements the reference chooses among, from the
// k-th varying subscript on.
DAE::Exp choices(const DAE::ComponentRef& c, const DAE::ExpType& type, const std::vector<Varying>& varying,
                 std::vector<long>& values, size_t k) {
  if (k == varying.size()) return DAE::CREF{atValues(c, varying, values), type};
  std::vector<DAE::Exp> elements;
  for (long v = 1; v <= varying[k].size; ++v) {
    values[k] = v;
    elements.push_back(choices(c, type, varying, values, k + 1));
  }
  std::vector<std::optional<long>> dims;
  for (size_t j = k; j < varying.size(); ++j) dims.push_back(varying[j].size);
  return DAE::ARRAY{DAE::ET_ARRAY{type, dims}, k + 1 == varying.size(), std::move(elements)};
}

bool elementHolds(const DAE::Element& e);
std::string placeOf(const DAE::Element& e);

// A record chosen at positions known only at run time (ia[k] handed to a
// function, an element of a reference to an array of records): the
// reference of the record with the positions as its last subscripts, and
// its type; none for any other expression.
std::optional<std::pair<DAE::ComponentRef, DAE::ET_COMPLEX>> recordAtVarying(const DAE::Exp& e) {
  const auto* a = e.is<DAE::ASUB>();
  if (!a) return std::nullopt;
  const auto* c = a->array.is<DAE::CREF>();
  if (!c) return std::nullopt;
  const auto* array = c->type.is<DAE::ET_ARRAY>();
  if (!array || array->dimensions.size() != a->subscripts.size()) return std::nullopt;
  const auto* record = array->elementType.is<DAE::ET_COMPLEX>();
  if (!record || !record->state.is<ClassInf::RECORD>()) return std::nullopt;
  bool varying = false;
  for (const DAE::Exp& x : a->subscripts) varying = varying || Exp::isNotConst(x);
  if (!varying) return std::nullopt;
  // Subscripts of the last part that are all written already (ia[:]) leave
  // no place for the positions.
  const DAE::ComponentRef* last = &c->componentRef;
  while (const auto* q = last->is<DAE::CREF_QUAL>()) last = &q->rest;
  const auto* id = last->is<DAE::CREF_IDENT>();
  if (!id || !id->subscripts.empty()) return std::nullopt;
  std::function<DAE::ComponentRef(const DAE::ComponentRef&)> at = [&](const DAE::ComponentRef& r) {
    if (const auto* q = r.is<DAE::CREF_QUAL>())
      return DAE::ComponentRef(DAE::CREF_QUAL{q->ident, q->type, q->subscripts, at(q->rest)});
    const auto& i = r.as<DAE::CREF_IDENT>();
    std::vector<DAE::Subscript> subs;
    for (const DAE::Exp& x : a->subscripts) subs.push_back(DAE::INDEX{x});
    return DAE::ComponentRef(DAE::CREF_IDENT{i.ident, i.type, std::move(subs)});
  };
  return std::make_pair(at(c->componentRef), *record);
}

// The value of a field of such a record: a scalar field read as it is, an
// array field as the array of its elements, a record field as its record.
std::optional<DAE::Exp> fieldValue(const DAE::ComponentRef& field, const DAE::ExpType& type);

DAE::ComponentRef withLastIndex(const DAE::ComponentRef& c, long i) {
  if (const auto* q = c.is<DAE::CREF_QUAL>())
    return DAE::CREF_QUAL{q->ident, q->type, q->subscripts, withLastIndex(q->rest, i)};
  const auto& id = c.as<DAE::CREF_IDENT>();
  std::vector<DAE::Subscript> subs = id.subscripts;
  subs.push_back(DAE::INDEX{DAE::ICONST{i}});
  return DAE::CREF_IDENT{id.ident, id.type, std::move(subs)};
}

std::optional<DAE::Exp> arrayValue(const DAE::ComponentRef& field, const DAE::ET_ARRAY& type, size_t dim) {
  if (dim >= type.dimensions.size()) return fieldValue(field, type.elementType);
  const std::optional<long>& n = type.dimensions[dim];
  if (!n || *n < 0 || *n > mostChoices) return std::nullopt;
  std::vector<DAE::Exp> elements;
  for (long i = 1; i <= *n; ++i) {
    std::optional<DAE::Exp> x = arrayValue(withLastIndex(field, i), type, dim + 1);
    if (!x) return std::nullopt;
    elements.push_back(std::move(*x));
  }
  std::vector<std::optional<long>> dims(type.dimensions.begin() + static_cast<long>(dim), type.dimensions.end());
  const bool scalar = dim + 1 == type.dimensions.size() && !type.elementType.is<DAE::ET_COMPLEX>();
  return DAE::ARRAY{DAE::ET_ARRAY{type.elementType, std::move(dims)}, scalar, std::move(elements)};
}

std::optional<DAE::Exp> recordValue(const DAE::ComponentRef& c, const DAE::ET_COMPLEX& record) {
  std::vector<DAE::Exp> arguments;
  for (const DAE::ExpVar& v : record.variables) {
    std::optional<DAE::Exp> x = fieldValue(Exp::joinCrefs(c, DAE::CREF_IDENT{v.name, v.type, {}}), v.type);
    if (!x) return std::nullopt;
    arguments.push_back(std::move(*x));
  }
  return DAE::CALL{record.path, std::move(arguments), false, false, record, DAE::InlineType::NO_INLINE};
}

std::optional<DAE::Exp> fieldValue(const DAE::ComponentRef& field, const DAE::ExpType& type) {
  if (const auto* a = type.is<DAE::ET_ARRAY>()) return arrayValue(field, *a, 0);
  if (const auto* r = type.is<DAE::ET_COMPLEX>()) {
    if (!r->state.is<ClassInf::RECORD>()) return std::nullopt;
    return recordValue(field, *r);
  }
  if (!type.is<DAE::ET_REAL>() && !type.is<DAE::ET_INT>() && !type.is<DAE::ET_BOOL>()) return std::nullopt;
  return DAE::Exp(DAE::CREF{field, type});
}

struct Rewrite {
  // The first reference that could not be taken, and where it stands.
  std::optional<std::string> refused;
  std::string place;

  void refuse(const DAE::ComponentRef& c) {
    if (!refused) refused = Exp::printComponentRefStr(c) + " in " + place;
  }

  // A read: the element of the array of choices at the varying positions.
  DAE::Exp read(const DAE::CREF& c) {
    std::optional<std::vector<Varying>> varying = varyingSubscripts(c.componentRef);
    if (!varying || varying->empty() || c.type.is<DAE::ET_ARRAY>() || c.type.is<DAE::ET_COMPLEX>()) {
      refuse(c.componentRef);
      return c;
    }
    std::vector<long> values(varying->size(), 1);
    std::vector<DAE::Exp> at;
    for (const Varying& v : *varying) at.push_back(v.exp);
    return DAE::ASUB{choices(c.componentRef, c.type, *varying, values, 0), at};
  }

  // Records of components at varying positions met in the walk of one
  // expression, each taken when a call is handed it, refused otherwise.
  std::vector<DAE::ComponentRef> pendingRecords;

  DAE::Exp exp(const DAE::Exp& e) {
    if (!needs(e)) return e;
    std::vector<DAE::ComponentRef> outer = std::move(pendingRecords);
    pendingRecords.clear();
    DAE::Exp out = walk(e);
    for (const DAE::ComponentRef& c : pendingRecords) refuse(c);
    pendingRecords = std::move(outer);
    return out;
  }

  DAE::Exp walk(const DAE::Exp& e) {
    return Exp::traverseExp(
               e,
               [this](const std::pair<DAE::Exp, int>& p) -> std::pair<DAE::Exp, int> {
                 const auto* c = p.first.is<DAE::CREF>();
                 // A record at varying positions handed to a function is
                 // built by its constructor from its fields, each read at
                 // those positions.
                 if (const auto* call = p.first.is<DAE::CALL>()) {
                   std::optional<DAE::CALL> built;
                   for (size_t k = 0; k < call->arguments.size(); ++k) {
                     auto record = recordAtVarying(call->arguments[k]);
                     // A record field of a component at varying positions
                     // (ja[k].i) likewise.
                     if (const auto* a = call->arguments[k].is<DAE::CREF>(); !record && a && needsChoice(a->componentRef))
                       if (const auto* r = a->type.is<DAE::ET_COMPLEX>(); r && r->state.is<ClassInf::RECORD>()) {
                         record = std::make_pair(a->componentRef, *r);
                         std::erase_if(pendingRecords, [&](const DAE::ComponentRef& x) {
                           return Exp::crefEqual(x, a->componentRef);
                         });
                       }
                     if (!record) continue;
                     std::optional<DAE::Exp> value = recordValue(record->first, record->second);
                     if (!value) {
                       refuse(record->first);
                       continue;
                     }
                     if (!built) built = *call;
                     built->arguments[k] = exp(*value);
                   }
                   if (built) return {DAE::Exp(*built), p.second};
                   return p;
                 }
                 if (!c || !needsChoice(c->componentRef)) return p;
                 if (const auto* r = c->type.is<DAE::ET_COMPLEX>(); r && r->state.is<ClassInf::RECORD>()) {
                   pendingRecords.push_back(c->componentRef);
                   return p;
                 }
                 return {read(*c), p.second};
               },
               0)
        .first;
  }

  static bool needs(const DAE::Exp& e) {
    for (const DAE::ComponentRef& c : Exp::getCrefFromExp(e))
      if (needsChoice(c)) return true;
    // The references of a reduction's body (sum(a[k].x[j] for j in 1:2)),
    // which the list above leaves out.
    // A record at varying positions, which the list gives as a reference
    // with a subscript that varies but no inner part that does.
    return maySeeNode(e, [](const DAE::Exp& x) {
      if (const auto* call = x.is<DAE::CALL>())
        for (const DAE::Exp& a : call->arguments)
          if (recordAtVarying(a)) return true;
      const auto* r = x.is<DAE::REDUCTION>();
      return r != nullptr && (needs(r->body) || needs(r->range));
    });
  }

  std::optional<DAE::Exp> optExp(const std::optional<DAE::Exp>& e) {
    if (!e) return e;
    return exp(*e);
  }

  std::vector<DAE::Exp> exps(const std::vector<DAE::Exp>& es) {
    std::vector<DAE::Exp> out;
    for (const DAE::Exp& e : es) out.push_back(exp(e));
    return out;
  }

  // An assignment to a scalar at varying positions: one assignment to
  // each element, under the condition that the positions name it.
  Algorithm::Statement chosenAssignment(const Algorithm::STMT_ASSIGN& a, const DAE::CREF& target) {
    std::optional<std::vector<Varying>> varying = varyingSubscripts(target.componentRef);
    if (!varying || varying->empty() || target.type.is<DAE::ET_ARRAY>() || target.type.is<DAE::ET_COMPLEX>()) {
      refuse(target.componentRef);
      return a;
    }
    const DAE::Exp value = exp(a.rhs);
    std::vector<std::pair<DAE::Exp, DAE::ComponentRef>> branches;
    std::vector<long> values(varying->size(), 1);
    while (true) {
      std::optional<DAE::Exp> condition;
      for (size_t k = 0; k < varying->size(); ++k) {
        const DAE::Exp test = DAE::RELATION{exp((*varying)[k].exp), DAE::EQUAL{DAE::ET_INT{}}, DAE::ICONST{values[k]}};
        condition = condition ? DAE::Exp(DAE::LBINARY{*condition, DAE::AND{}, test}) : test;
      }
      // Chosen without an event: the positions change only where their
      // own values do.
      const DAE::Exp quiet = DAE::CALL{Absyn::IDENT{"noEvent"}, {*condition}, false, true, DAE::ET_BOOL{},
                                       DAE::InlineType::NO_INLINE};
      branches.push_back({quiet, atValues(target.componentRef, *varying, values)});
      size_t k = varying->size();
      while (k-- > 0) {
        if (++values[k] <= (*varying)[k].size) break;
        values[k] = 1;
      }
      if (k == static_cast<size_t>(-1)) break;
    }
    const std::string name = Exp::printComponentRefStr(target.componentRef);
    Algorithm::Else rest = Algorithm::ELSE{{Algorithm::STMT_ASSERT{
        DAE::BCONST{false}, DAE::SCONST{"The assignment to " + name + " names a position out of range"}}}};
    for (size_t b = branches.size(); b-- > 1;)
      rest = Algorithm::ELSEIF{branches[b].first,
                               {Algorithm::STMT_ASSIGN{a.type, DAE::CREF{branches[b].second, target.type}, value}},
                               rest};
    return Algorithm::STMT_IF{
        branches[0].first, {Algorithm::STMT_ASSIGN{a.type, DAE::CREF{branches[0].second, target.type}, value}},
        rest};
  }

  std::vector<Algorithm::Statement> statements(const std::vector<Algorithm::Statement>& ss) {
    std::vector<Algorithm::Statement> out;
    for (const Algorithm::Statement& s : ss) out.push_back(statement(s));
    return out;
  }

  Algorithm::Else elsePart(const Algorithm::Else& e) {
    if (const auto* i = e.is<Algorithm::ELSEIF>())
      return Algorithm::ELSEIF{exp(i->condition), statements(i->statements), elsePart(i->elseBranch)};
    if (const auto* l = e.is<Algorithm::ELSE>()) return Algorithm::ELSE{statements(l->statements)};
    return e;
  }

  void refuseTargets(const DAE::Exp& target) {
    if (const auto* c = target.is<DAE::CREF>(); c && needsChoice(c->componentRef)) refuse(c->componentRef);
  }

  Algorithm::Statement statement(const Algorithm::Statement& s) {
    using namespace Algorithm;
    if (const auto* a = s.is<STMT_ASSIGN>()) {
      if (const auto* c = a->lhs.is<DAE::CREF>(); c && needsChoice(c->componentRef)) return chosenAssignment(*a, *c);
      return STMT_ASSIGN{a->type, a->lhs, exp(a->rhs)};
    }
    if (const auto* a = s.is<STMT_TUPLE_ASSIGN>()) {
      for (const DAE::Exp& t : a->lhsExps) refuseTargets(t);
      return STMT_TUPLE_ASSIGN{a->type, a->lhsExps, exp(a->rhs)};
    }
    if (const auto* a = s.is<STMT_ASSIGN_ARR>()) {
      if (needsChoice(a->componentRef)) refuse(a->componentRef);
      return STMT_ASSIGN_ARR{a->type, a->componentRef, exp(a->rhs)};
    }
    if (const auto* i = s.is<STMT_IF>())
      return STMT_IF{exp(i->condition), statements(i->statements), elsePart(i->elseBranch)};
    if (const auto* f = s.is<STMT_FOR>())
      return STMT_FOR{f->type, f->isArray, f->iterator, exp(f->range), statements(f->statements)};
    if (const auto* w = s.is<STMT_WHILE>()) return STMT_WHILE{exp(w->condition), statements(w->statements)};
    if (const auto* w = s.is<STMT_WHEN>()) {
      STMT_WHEN n = *w;
      n.condition = exp(w->condition);
      n.statements = statements(w->statements);
      if (w->elseWhen) n.elseWhen = statement(*w->elseWhen);
      return n;
    }
    if (const auto* a = s.is<STMT_ASSERT>()) return STMT_ASSERT{exp(a->condition), exp(a->message)};
    if (const auto* t = s.is<STMT_TERMINATE>()) return STMT_TERMINATE{exp(t->message)};
    if (const auto* r = s.is<STMT_REINIT>()) {
      refuseTargets(r->variable);
      return STMT_REINIT{r->variable, exp(r->value)};
    }
    if (const auto* c = s.is<STMT_NORETCALL>()) return STMT_NORETCALL{exp(c->callExp)};
    return s;
  }

  std::vector<DAE::Element> elements(const std::vector<DAE::Element>& es) {
    std::vector<DAE::Element> out;
    out.reserve(es.size());
    for (const DAE::Element& e : es) out.push_back(element(e));
    return out;
  }

  DAE::Element element(const DAE::Element& e) {
    if (const auto* q = e.is<DAE::EQUATION>()) return DAE::EQUATION{exp(q->lhs), exp(q->rhs), q->source};
    if (const auto* q = e.is<DAE::INITIALEQUATION>())
      return DAE::INITIALEQUATION{exp(q->lhs), exp(q->rhs), q->source};
    if (const auto* q = e.is<DAE::COMPLEX_EQUATION>())
      return DAE::COMPLEX_EQUATION{exp(q->lhs), exp(q->rhs), q->source};
    if (const auto* q = e.is<DAE::ARRAY_EQUATION>())
      return DAE::ARRAY_EQUATION{q->dimensions, exp(q->lhs), exp(q->rhs), q->source};
    if (const auto* d = e.is<DAE::DEFINE>()) return DAE::DEFINE{d->componentRef, exp(d->exp), d->source};
    if (const auto* d = e.is<DAE::INITIALDEFINE>())
      return DAE::INITIALDEFINE{d->componentRef, exp(d->exp), d->source};
    if (const auto* v = e.is<DAE::VAR>()) {
      if (!v->binding || !needs(*v->binding)) return e;
      DAE::VAR n = *v;
      n.binding = exp(*v->binding);
      return n;
    }
    if (const auto* w = e.is<DAE::WHEN_EQUATION>()) {
      DAE::WHEN_EQUATION n = *w;
      n.condition = exp(w->condition);
      n.equations = elements(w->equations);
      if (w->elsewhen) n.elsewhen = element(*w->elsewhen);
      return n;
    }
    auto ifBranches = [this](const auto& q) {
      auto n = q;
      n.conditions = exps(q.conditions);
      n.trueBranches.clear();
      for (const auto& b : q.trueBranches) n.trueBranches.push_back(elements(b));
      n.elseBranch = elements(q.elseBranch);
      return n;
    };
    if (const auto* q = e.is<DAE::IF_EQUATION>()) return ifBranches(*q);
    if (const auto* q = e.is<DAE::INITIAL_IF_EQUATION>()) return ifBranches(*q);
    if (const auto* a = e.is<DAE::ALGORITHM>())
      return DAE::ALGORITHM{Algorithm::ALGORITHM{statements(a->algorithm.statementLst)}, a->source};
    if (const auto* a = e.is<DAE::INITIALALGORITHM>())
      return DAE::INITIALALGORITHM{Algorithm::ALGORITHM{statements(a->algorithm.statementLst)}, a->source};
    if (const auto* a = e.is<DAE::ASSERT>()) return DAE::ASSERT{exp(a->condition), exp(a->message), a->source};
    if (const auto* t = e.is<DAE::TERMINATE>()) return DAE::TERMINATE{exp(t->message), t->source};
    if (const auto* r = e.is<DAE::REINIT>()) {
      if (needsChoice(r->componentRef)) refuse(r->componentRef);
      return DAE::REINIT{r->componentRef, exp(r->exp), r->source};
    }
    if (const auto* c = e.is<DAE::NORETCALL>()) return DAE::NORETCALL{c->path, exps(c->args), c->source};
    if (const auto* c = e.is<DAE::COMP>()) {
      std::vector<DAE::Element> inner = c->elements;
      for (DAE::Element& x : inner) {
        if (!elementHolds(x)) continue;
        place = placeOf(x);
        x = element(x);
      }
      return DAE::COMP{c->name, std::move(inner), c->source};
    }
    return e;  // Functions keep their own references; the rest has none.
  }
};

// Whether one of the statements' expressions holds such a reference (or
// names one as a target).
bool statementsHold(const std::vector<Algorithm::Statement>& ss);

bool elseHolds(const Algorithm::Else& e) {
  if (const auto* i = e.is<Algorithm::ELSEIF>())
    return Rewrite::needs(i->condition) || statementsHold(i->statements) || elseHolds(i->elseBranch);
  if (const auto* l = e.is<Algorithm::ELSE>()) return statementsHold(l->statements);
  return false;
}

bool statementHolds(const Algorithm::Statement& s) {
  using namespace Algorithm;
  if (const auto* a = s.is<STMT_ASSIGN>()) return Rewrite::needs(a->lhs) || Rewrite::needs(a->rhs);
  if (const auto* a = s.is<STMT_TUPLE_ASSIGN>()) {
    for (const DAE::Exp& t : a->lhsExps)
      if (Rewrite::needs(t)) return true;
    return Rewrite::needs(a->rhs);
  }
  if (const auto* a = s.is<STMT_ASSIGN_ARR>()) return needsChoice(a->componentRef) || Rewrite::needs(a->rhs);
  if (const auto* i = s.is<STMT_IF>())
    return Rewrite::needs(i->condition) || statementsHold(i->statements) || elseHolds(i->elseBranch);
  if (const auto* f = s.is<STMT_FOR>()) return Rewrite::needs(f->range) || statementsHold(f->statements);
  if (const auto* w = s.is<STMT_WHILE>()) return Rewrite::needs(w->condition) || statementsHold(w->statements);
  if (const auto* w = s.is<STMT_WHEN>())
    return Rewrite::needs(w->condition) || statementsHold(w->statements) || (w->elseWhen && statementHolds(*w->elseWhen));
  if (const auto* a = s.is<STMT_ASSERT>()) return Rewrite::needs(a->condition) || Rewrite::needs(a->message);
  if (const auto* t = s.is<STMT_TERMINATE>()) return Rewrite::needs(t->message);
  if (const auto* r = s.is<STMT_REINIT>()) return Rewrite::needs(r->variable) || Rewrite::needs(r->value);
  if (const auto* c = s.is<STMT_NORETCALL>()) return Rewrite::needs(c->callExp);
  return false;
}

bool statementsHold(const std::vector<Algorithm::Statement>& ss) {
  for (const Algorithm::Statement& s : ss)
    if (statementHolds(s)) return true;
  return false;
}

bool elementsHold(const std::vector<DAE::Element>& es);

// Whether the element (outside functions) holds such a reference.
bool elementHolds(const DAE::Element& e) {
  auto any = [](const std::vector<DAE::Exp>& xs) {
    for (const DAE::Exp& x : xs)
      if (Rewrite::needs(x)) return true;
    return false;
  };
  if (const auto* q = e.is<DAE::EQUATION>()) return any({q->lhs, q->rhs});
  if (const auto* q = e.is<DAE::INITIALEQUATION>()) return any({q->lhs, q->rhs});
  if (const auto* q = e.is<DAE::COMPLEX_EQUATION>()) return any({q->lhs, q->rhs});
  if (const auto* q = e.is<DAE::ARRAY_EQUATION>()) return any({q->lhs, q->rhs});
  if (const auto* d = e.is<DAE::DEFINE>()) return Rewrite::needs(d->exp);
  if (const auto* d = e.is<DAE::INITIALDEFINE>()) return Rewrite::needs(d->exp);
  if (const auto* v = e.is<DAE::VAR>()) return v->binding && Rewrite::needs(*v->binding);
  if (const auto* w = e.is<DAE::WHEN_EQUATION>())
    return Rewrite::needs(w->condition) || elementsHold(w->equations) || (w->elsewhen && elementHolds(*w->elsewhen));
  auto ifHolds = [&](const auto& q) {
    if (any(q.conditions) || elementsHold(q.elseBranch)) return true;
    for (const auto& b : q.trueBranches)
      if (elementsHold(b)) return true;
    return false;
  };
  if (const auto* q = e.is<DAE::IF_EQUATION>()) return ifHolds(*q);
  if (const auto* q = e.is<DAE::INITIAL_IF_EQUATION>()) return ifHolds(*q);
  if (const auto* a = e.is<DAE::ALGORITHM>()) return statementsHold(a->algorithm.statementLst);
  if (const auto* a = e.is<DAE::INITIALALGORITHM>()) return statementsHold(a->algorithm.statementLst);
  if (const auto* a = e.is<DAE::ASSERT>()) return any({a->condition, a->message});
  if (const auto* t = e.is<DAE::TERMINATE>()) return Rewrite::needs(t->message);
  if (const auto* r = e.is<DAE::REINIT>()) return needsChoice(r->componentRef) || Rewrite::needs(r->exp);
  if (const auto* c = e.is<DAE::NORETCALL>()) return any(c->args);
  if (const auto* c = e.is<DAE::COMP>()) return elementsHold(c->elements);
  return false;
}

bool elementsHold(const std::vector<DAE::Element>& es) {
  for (const DAE::Element& e : es)
    if (elementHolds(e)) return true;
  return false;
}

// Where the element stands, as the refusals of the lowering name it.
std::string placeOf(const DAE::Element& e) {
  const bool section = e.is<DAE::ALGORITHM>() || e.is<DAE::INITIALALGORITHM>();
  std::optional<DAE::ElementSource> source;
  if (const auto* a = e.is<DAE::ALGORITHM>()) source = a->source;
  else if (const auto* a = e.is<DAE::INITIALALGORITHM>()) source = a->source;
  else if (const auto* q = e.is<DAE::EQUATION>()) source = q->source;
  else if (const auto* q = e.is<DAE::WHEN_EQUATION>()) source = q->source;
  else if (const auto* q = e.is<DAE::IF_EQUATION>()) source = q->source;
  else if (const auto* q = e.is<DAE::DEFINE>()) source = q->source;
  else if (const auto* q = e.is<DAE::ARRAY_EQUATION>()) source = q->source;
  if (!source) return section ? "an algorithm section" : "an equation";
  try {
    std::string place = elementPlaceText(*source, section);
    if (e.is<DAE::WHEN_EQUATION>()) place.replace(0, std::string("the equation").size(), "the when-equation");
    return place;
  } catch (const Failure&) {
  }
  return section ? "an algorithm section" : "an equation";
}

}  // namespace

DAE::DAElist chooseComponentsAtPositions(const DAE::DAElist& dae) {
  if (!elementsHold(dae.elements)) return dae;
  Rewrite r;
  DAE::DAElist out = dae;
  for (DAE::Element& e : out.elements) {
    if (!elementHolds(e)) continue;
    r.place = placeOf(e);
    e = r.element(e);
  }
  if (r.refused) {
    Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                      {"a component of an array at a position known only at run time (" + *r.refused + ")",
                       "keep the values in an array variable, read as x[k] for a[k].x"});
    fail();
  }
  return out;
}

}  // namespace DAELow
