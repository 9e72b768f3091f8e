// Statements: assignments, assert, if, while, for and when, with the map
// helpers of their bodies.
#include <optional>

#include "codegen/Codegen.hpp"
#include "codegen/SimCodeC/internal.hpp"
#include "model/Exp.hpp"

namespace SimCodeC {

using namespace detail;
using namespace Algorithm;

namespace {

Text2 stmtList(const Text& txt, const Stmts& items, const Text& varDecls, const Context& context) {
  return mapEach(Text2{txt, varDecls}, items, [&context](const Text2& s, const Statement& x) {
    return algStatement(std::get<0>(s), x, context, std::get<1>(s));
  });
}

Text edges(const Text& txt, const std::vector<long>& items) {
  return std::get<0>(mapEach(std::tuple<Text>{txt}, items, [](const std::tuple<Text>& s, long x) {
    return std::tuple<Text>{lit(num(lit(std::get<0>(s), "edge(localData->helpVars["), x), "])")};
  }));
}

Text edgeTests(const Text& txt, const std::vector<long>& items, bool elsewhen) {
  Text t = Tpl::pushIter(txt, stringSep(" || "));
  t = elsewhen ? lm_213(t, items) : lm_206(t, items);
  return Tpl::popIter(t);
}

// The String variables that a loop body stores into, in the order met (the
// bodies of nested statements included), each once: a loop pass keeps them
// before its memory is given back, so that they outlive the pass.
void stringTargets(const Stmts& stmts, std::vector<std::pair<std::string, bool>>& out) {
  std::vector<const Stmts*> work{&stmts};
  const auto add = [&out](const std::string& name, bool array) {
    for (const auto& o : out)
      if (o.first == name) return;
    out.emplace_back(name, array);
  };
  // A String variable or a record's String field (u.name) is kept; of a
  // String array, or an element of one (s[i] as a subscripted reference or
  // as an array subscript, a record's field u.s[i]), the whole array is.
  const auto target = [&add](const DAE::Exp& lhs) {
    const DAE::Exp* e = &lhs;
    bool element = false;
    while (const auto* as = e->is<DAE::ASUB>()) {
      e = &as->array;
      element = true;
    }
    const auto* c = e->is<DAE::CREF>();
    if (!c || c->componentRef.is<DAE::WILD>()) return;
    const DAE::ExpType* t = &c->type;
    while (const auto* arr = t->is<DAE::ET_ARRAY>()) t = &arr->elementType;
    if (!t->is<DAE::ET_STRING>()) return;
    const DAE::ComponentRef whole = ::Exp::crefStripLastSubs(c->componentRef);
    if (!::Exp::crefHaveSubs(whole))
      add(render(cref(empty(), whole)),
          element || c->type.is<DAE::ET_ARRAY>() || ::Exp::crefHaveSubs(c->componentRef));
  };
  while (!work.empty()) {
    const Stmts* list = work.back();
    work.pop_back();
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      const Statement& s = *it;
      if (const auto* a = s.is<STMT_ASSIGN>()) {
        target(a->lhs);
      } else if (const auto* ta = s.is<STMT_TUPLE_ASSIGN>()) {
        for (const DAE::Exp& e : ta->lhsExps) target(e);
      } else if (const auto* aa = s.is<STMT_ASSIGN_ARR>()) {
        const DAE::ExpType* t = &aa->type;
        while (const auto* arr = t->is<DAE::ET_ARRAY>()) t = &arr->elementType;
        if (t->is<DAE::ET_STRING>()) add(render(cref(empty(), aa->componentRef)), true);
      } else if (const auto* i = s.is<STMT_IF>()) {
        work.push_back(&i->statements);
        for (const Else* e = &i->elseBranch;;) {
          if (const auto* ei = e->is<ELSEIF>()) {
            work.push_back(&ei->statements);
            e = &ei->elseBranch;
          } else {
            if (const auto* el = e->is<ELSE>()) work.push_back(&el->statements);
            break;
          }
        }
      } else if (const auto* f = s.is<STMT_FOR>()) {
        work.push_back(&f->statements);
      } else if (const auto* w = s.is<STMT_WHILE>()) {
        work.push_back(&w->statements);
      }
    }
  }
}

// The last name of a subscripted reference to a function's array (a
// variable or a record's field, y[n:-1:1], r.i.v[2:2]), whose subscripts
// select the part written; none for a record's field selected whole (the
// lookup of r.i.v gives r.i.v[{1, 2}]), which is copied in whole.
const DAE::CREF_IDENT* partTarget(const DAE::ComponentRef& cref) {
  const DAE::ComponentRef* r = &cref;
  while (const auto* q = r->is<DAE::CREF_QUAL>()) {
    if (!q->subscripts.empty()) return nullptr;
    r = &q->rest;
  }
  const auto* id = r->is<DAE::CREF_IDENT>();
  if (!id || id->subscripts.empty() || (r != &cref && Codegen::selectsWhole(cref))) return nullptr;
  return id;
}

// Whether an assignment's target is a String variable of the model, which
// owns its text (the code of the model file, in any context).
bool modelStringTarget(const DAE::Exp& lhs, const Context& context) {
  const auto* c = lhs.is<DAE::CREF>();
  return c && (isSimulation(context) || writingModelFile()) && !c->componentRef.is<DAE::WILD>() &&
         ::Exp::typeof(lhs).is<DAE::ET_STRING>();
}

Text keepStrings(const Text& txt, const Stmts& body, const Context& context) {
  // The model's String variables own their texts: only the Strings of a
  // function live in its memory state.
  if (isSimulation(context) || writingModelFile()) return txt;
  std::vector<std::pair<std::string, bool>> targets;
  stringTargets(body, targets);
  Text o = txt;
  for (const auto& [name, array] : targets)
    o = nl(lit(str(lit(o, array ? "keep_string_array(&" : "keep_modelica_string(&"), name), ");"));
  return o;
}

}  // namespace

namespace {
Text2 recordAssignment(const Text& txt, const std::string& x, const std::string& v, const DAE::ExpType& type,
                       const Text& varDecls);
}  // namespace

Text3 lm_196(const Text& txt, const Exps& items, const Text& retVar, const Text& varDecls, const Text& preExp,
             const Context& context) {
  using S = std::tuple<Text, Text, Text>;  // txt, varDecls, preExp
  // Each target takes the number of its output; an output left out ("_")
  // writes nothing but keeps its number.
  long skipped = 0;
  return mapEach(S{txt, varDecls, preExp}, items, [&retVar, &context, &skipped](const S& s, const DAE::Exp& x) {
    // An element at a position known only at run time (a[n]) is written
    // where its expression places it, as an assignment's target is.
    if (x.is<DAE::ASUB>()) {
      const long pos = Tpl::getIteri_i1(std::get<0>(s)) + skipped;
      nextCrefWritten() = true;
      Text3 lhs;
      try {
        lhs = expr(x, context, empty(), std::get<1>(s));
      } catch (const Failure&) {
        nextCrefWritten() = false;
        throw;
      }
      nextCrefWritten() = false;
      auto [l, p, d] = lhs;
      // The target's own statements (its position, a box over the model's
      // array) run just before it is written.
      const Text o = soft(text(std::get<0>(s), p));
      Text field = num(lit(text(empty(), retVar), ".targ"), pos);
      if ((isSimulation(context) || writingModelFile()) && ::Exp::arrayEltType(::Exp::typeof(x)).is<DAE::ET_STRING>())
        return S{lit(text(lit(text(lit(o, "set_string_variable((char**)&"), l), ", "), field), ");"), d, std::get<2>(s)};
      return S{lit(text(lit(text(o, l), " = "), field), ";"), d, std::get<2>(s)};
    }
    if (!x.is<DAE::CREF>()) fail();
    const DAE::CREF& c = x.as<DAE::CREF>();
    if (c.componentRef.is<DAE::WILD>()) {
      ++skipped;
      fail();
    }
    const long pos = Tpl::getIteri_i1(std::get<0>(s)) + skipped;
    if ((isSimulation(context) || writingModelFile()) && c.type.is<DAE::ET_ARRAY>() &&
        c.componentRef.is<DAE::CREF_IDENT>() &&
        c.componentRef.as<DAE::CREF_IDENT>().subscripts.empty()) {
      // An array output goes to the variable's elements in model data, which
      // holds Integers and Booleans as Reals.
      const std::string target = modelVariableName(c.componentRef);
      Text field = num(lit(text(empty(), retVar), ".targ"), pos);
      Text t = std::get<0>(s);
      Text d = std::get<1>(s);
      if (const std::optional<std::string> cast = Codegen::castToModelData(::Exp::arrayEltType(c.type))) {
        auto [r, d2] = tempDecl(empty(), "real_array", d);
        t = lit(text(lit(text(str(t, *cast + "(&"), field), ", &"), r), ");");
        t = lit(str(lit(text(lit(nl(t), "copy_real_array_data_mem(&"), r), ", &"), target), ");");
        return S{t, d2, std::get<2>(s)};
      }
      t = lit(expTypeArray(lit(t, "copy_"), c.type), "_data_mem(&");
      t = lit(str(lit(text(t, field), ", &"), target), ");");
      return S{t, d, std::get<2>(s)};
    }
    // A record of the model: each of its fields is a variable.
    if (isSimulation(context) || writingModelFile()) {
      const std::vector<std::string> fields = Codegen::modelRecordFieldAssignments(
          c.componentRef, c.type, render(retVar) + ".targ" + intString(pos));
      if (!fields.empty()) {
        Text t = str(std::get<0>(s), fields.front());
        for (size_t k = 1; k < fields.size(); ++k) t = str(nl(t), fields[k]);
        return S{t, std::get<1>(s), std::get<2>(s)};
      }
    }
    if (!isSimulation(context) && !writingModelFile() && Codegen::copiesRecordArrays(c.type, c.componentRef)) {
      auto [l, p, d] = scalarLhsCref(empty(), x, context, std::get<2>(s), std::get<1>(s));
      auto [t, d2] = recordAssignment(std::get<0>(s), render(l), render(retVar) + ".targ" + intString(pos), c.type, d);
      return S{t, d2, p};
    }
    auto [t, p, d] = scalarLhsCref(std::get<0>(s), x, context, std::get<2>(s), std::get<1>(s));
    t = lit(num(lit(text(lit(t, " = "), retVar), ".targ"), pos), ";");
    return S{t, d, p};
  });
}

Text2 lm_197(const Text& t, const Stmts& i, const Text& d, const Context& c) { return stmtList(t, i, d, c); }
Text2 lm_199(const Text& t, const Stmts& i, const Text& d, const Context& c) { return stmtList(t, i, d, c); }
Text2 lm_200(const Text& t, const Stmts& i, const Text& d, const Context& c) { return stmtList(t, i, d, c); }
Text2 lm_202(const Text& t, const Stmts& i, const Text& d, const Context& c) { return stmtList(t, i, d, c); }
Text2 lm_205(const Text& t, const Stmts& i, const Text& d, const Context& c) { return stmtList(t, i, d, c); }
Text2 lm_212(const Text& t, const Stmts& i, const Text& d) {
  return stmtList(t, i, d, SimCode::contextSimulationDescrete);
}
Text2 lm_217(const Text& t, const Stmts& i, const Text& d, const Context& c) { return stmtList(t, i, d, c); }
Text2 lm_218(const Text& t, const Stmts& i, const Text& d, const Context& c) { return stmtList(t, i, d, c); }
Text lm_206(const Text& txt, const std::vector<long>& items) { return edges(txt, items); }
Text lm_213(const Text& txt, const std::vector<long>& items) { return edges(txt, items); }

// --- else parts -----------------------------------------------------------------------------

Text2 elseExpr(const Text& txt, const Else& elseBranch, const Context& context, const Text& varDecls) {
  // An else-if chain is a loop: each level opens "else {" and its if, the
  // closing braces follow the last level.
  try {
    Text o = txt;
    Text d = varDecls;
    size_t open = 0;
    const Else* e = &elseBranch;
    for (;;) {
      if (const auto* ei = e->is<ELSEIF>()) {
        auto [c, p, d1] = expr(ei->condition, context, empty(), d);
        o = soft(text(nl(lit(o, "else {")), p));
        o = indent2(nl(lit(text(lit(o, "if ("), c), ") {")));
        auto [b, d2] = body(o, ei->statements, d1, context, lm_217);
        o = nl(lit(Tpl::popBlock(soft(b)), "}"));
        d = d2;
        ++open;
        e = &ei->elseBranch;
      } else if (const auto* el = e->is<ELSE>()) {
        o = indent2(nl(lit(o, "else {")));
        auto [b, d2] = body(o, el->statements, d, context, lm_218);
        o = lit(Tpl::popBlock(soft(b)), "}");
        d = d2;
        break;
      } else {
        break;
      }
    }
    for (size_t i = 0; i < open; ++i) o = lit(soft(o), "}");
    return {o, d};
  } catch (const Failure&) {
    return {txt, varDecls};
  }
}

// --- when statements -------------------------------------------------------------------------

Text3 algStatementWhenPreAssigns(const Text& txt, const Exps& conditions, const std::vector<long>& indices,
                                 const Text& preExp, const Text& varDecls) {
  // The pre-expressions of later elements come first: the rest is written
  // before the first element, so the elements are taken from the back.
  const size_t n = std::min(conditions.size(), indices.size());
  Text rest = empty();
  Text p = preExp;
  Text d = varDecls;
  for (size_t k = n; k-- > 0;) {
    try {
      auto [e, p2, d2] = daeExp(empty(), conditions[k], SimCode::contextSimulationDescrete, p, d);
      Text level = lit(num(lit(empty(), "localData->helpVars["), indices[k]), "] = ");
      level = text(Tpl::writeTok(text(level, e), Tpl::ST_LINE{";\n"}), rest);
      rest = level;
      p = p2;
      d = d2;
    } catch (const Failure&) {
    }
  }
  return {text(txt, rest), p, d};
}

Text2 algStatementWhenPre(const Text& txt, const Statement& stmt, const Text& varDecls) {
  // The helper assignments of the first part and of every else-when part,
  // written in the order of the chain; each part's else parts are made
  // before its own condition, so the chain is taken from its end.
  std::vector<const STMT_WHEN*> chain;
  for (const Statement* s = &stmt; s;) {
    const auto* w = s->is<STMT_WHEN>();
    if (!w) break;
    chain.push_back(w);
    s = w->elseWhen ? &*w->elseWhen : nullptr;
  }
  Text after = empty();  // the texts of the parts after the current one
  Text d = varDecls;
  for (size_t k = chain.size(); k-- > 0;) {
    const STMT_WHEN* w = chain[k];
    try {
      if (const auto* a = w->condition.is<DAE::ARRAY>()) {
        auto [t, p, d2] = algStatementWhenPreAssigns(empty(), a->elements, w->helpVarIndices, empty(), d);
        after = text(soft(text(soft(p), t)), after);
        d = d2;
      } else if (w->helpVarIndices.size() == 1) {
        auto [c, p, d2] = daeExp(empty(), w->condition, SimCode::contextSimulationDescrete, empty(), d);
        Text o = lit(num(lit(soft(p), "localData->helpVars["), w->helpVarIndices[0]), "] = ");
        after = text(Tpl::writeTok(text(o, c), Tpl::ST_LINE{";\n"}), after);
        d = d2;
      }
    } catch (const Failure&) {
    }
  }
  return {text(txt, after), d};
}

Text2 algStatementWhenElse(const Text& txt, const std::optional<Statement>& elseWhen, const Text& varDecls) {
  Text o = txt;
  Text d = varDecls;
  const std::optional<Statement>* e = &elseWhen;
  while (*e) {
    const auto* w = (*e)->is<STMT_WHEN>();
    if (!w) break;
    try {
      Text b = Tpl::pushIter(empty(), newLineSep());
      auto [b2, d2] = lm_212(b, w->statements, d);
      Text part = edgeTests(lit(empty(), "else if ("), w->helpVarIndices, true);
      part = indent2(Tpl::writeTok(part, Tpl::ST_LINE{") {\n"}));
      part = Tpl::popBlock(soft(text(part, Tpl::popIter(b2))));
      o = Tpl::writeTok(text(o, part), Tpl::ST_LINE{"}\n"});
      d = d2;
    } catch (const Failure&) {
      break;
    }
    e = &w->elseWhen;
  }
  return {o, d};
}

Text2 algStatementWhen(const Text& txt, const Statement& stmt, const Context& context, const Text& varDecls) {
  try {
    const STMT_WHEN& w = stmt.as<STMT_WHEN>();
    auto [pre, d1] = algStatementWhenPre(empty(), stmt, varDecls);
    Text b = Tpl::pushIter(empty(), newLineSep());
    auto [b2, d2] = lm_205(b, w.statements, d1, context);
    auto [el, d3] = algStatementWhenElse(empty(), w.elseWhen, d2);
    Text o = edgeTests(lit(soft(text(txt, pre)), "if ("), w.helpVarIndices, false);
    o = indent2(Tpl::writeTok(o, Tpl::ST_LINE{") {\n"}));
    o = Tpl::popBlock(soft(text(o, Tpl::popIter(b2))));
    o = text(Tpl::writeTok(o, Tpl::ST_LINE{"}\n"}), el);
    return {o, d3};
  } catch (const Failure&) {
    return {txt, varDecls};
  }
}

// --- the statement template -----------------------------------------------------------------------

namespace {

Text2 forRange(const Text& txt, const STMT_FOR& f, const Context& context, const Text& varDecls) {
  const DAE::RANGE& r = f.range.as<DAE::RANGE>();
  auto [state, d0] = tempDecl(empty(), "struct state_s", varDecls);  // not hidden by a variable named state
  const Text T = expType(empty(), f.type, f.isArray);
  const std::string ts = render(T);
  auto [s1, d1] = tempDecl(empty(), ts, d0);
  auto [s2, d2] = tempDecl(empty(), ts, d1);
  auto [s3, d3] = tempDecl(empty(), ts, d2);
  auto [a, p, d4] = expr(r.start, context, empty(), d3);
  Text b = lit(empty(), "(1)");
  Text pp = p;
  Text dd = d4;
  if (r.step) {
    auto [bv, p2, d5] = expr(*r.step, context, p, d4);
    b = bv;
    pp = p2;
    dd = d5;
  }
  auto [z, p3, d6] = expr(r.stop, context, pp, dd);
  Text o = soft(text(txt, p3));
  o = text(lit(text(lit(text(lit(text(lit(text(o, s1), " = "), a), "; "), s2), " = "), b), "; "), s3);
  o = text(lit(o, " = "), z);
  o = Tpl::writeTok(o, Tpl::ST_STRING_LIST{{";\n", "{\n"}, true});
  o = Tpl::writeTok(str(lit(text(o, T), " "), f.iterator), Tpl::ST_STRING_LIST{{";\n", "\n"}, true});
  o = indent2(o);
  // The step goes to the range test too: a negative step counts down, and a
  // step of 0 stops with an error in place of an endless loop.
  o = lit(text(lit(str(lit(o, "for ("), f.iterator), " = "), s1), "; in_range_");
  o = lit(str(lit(expTypeShort(o, f.type), "("), f.iterator), ", ");
  o = lit(text(lit(text(lit(text(o, s1), ", "), s2), ", "), s3), "); ");
  o = str(o, f.iterator);
  o = nl(lit(text(lit(o, " += "), s2), ") {"));
  o = indent2(o);
  o = nl(lit(text(o, state), " = get_memory_state();"));
  std::optional<Codegen::LoopCrossings> crossings;
  crossings.emplace(f.iterator, f.type, f.range, !f.isArray);
  auto [bd, d7] = body(o, f.statements, d6, context, lm_199);
  crossings.reset();
  o = keepStrings(soft(bd), f.statements, context);
  o = nl(lit(text(lit(o, "restore_memory_state("), state), ");"));
  o = nl(lit(Tpl::popBlock(o), "}"));
  o = lit(Tpl::popBlock(o), "} /*end for*/");
  return {o, d7};
}

Text2 forArray(const Text& txt, const STMT_FOR& f, const Context& context, const Text& varDecls) {
  auto [state, d0] = tempDecl(empty(), "struct state_s", varDecls);  // not hidden by a variable named state
  const Text at = expTypeArray(empty(), f.type);
  auto [index, d1] = tempDecl(empty(), "int", d0);
  const Text T = expType(empty(), f.type, f.isArray);
  auto [elem, d2] = tempDecl(empty(), render(T), d1);
  auto [x, p, d3] = expr(f.range, context, empty(), d2);
  std::optional<Codegen::LoopCrossings> crossings;
  crossings.emplace(f.iterator, f.type, f.range, !f.isArray);
  auto [bd, d4] = body(empty(), f.statements, d3, context, lm_200);
  crossings.reset();
  Text fetch;
  if (!f.isArray) {
    fetch = lit(text(lit(text(lit(text(lit(str(empty(), f.iterator), " = *("), at), "_element_addr1(&"), x), ", 1, "),
                     index),
                "));");
  } else {
    // The element of an array iterator is fetched into the iterator itself,
    // which the body reads.
    fetch = lit(text(lit(text(lit(text(lit(empty(), "simple_index_alloc_"), at), "1(&"), x), ", "), index), ", &");
    fetch = lit(str(fetch, f.iterator), ");");
    (void)elem;
  }
  Text o = nl(lit(soft(text(txt, p)), "{"));
  o = Tpl::writeTok(str(lit(text(o, T), " "), f.iterator), Tpl::ST_STRING_LIST{{";\n", "\n"}, true});
  o = indent2(o);
  o = lit(text(lit(text(lit(o, "for ("), index), " = 1; "), index), " <= size_of_dimension_");
  o = lit(text(lit(text(lit(text(o, at), "("), x), ", 1); ++"), index), ") {");
  o = indent2(nl(o));
  o = nl(lit(text(o, state), " = get_memory_state();"));
  o = keepStrings(soft(text(soft(text(o, fetch)), bd)), f.statements, context);
  o = nl(lit(text(lit(o, "restore_memory_state("), state), ");"));
  o = nl(lit(Tpl::popBlock(o), "}"));
  o = lit(Tpl::popBlock(o), "} /* end for*/");
  return {o, d4};
}

// A record value into a record variable that holds its array fields in
// storage of its own: the structure is copied whole, then each array field
// gets its own storage back with the value's elements copied into it.
Text2 recordAssignment(const Text& txt, const std::string& x, const std::string& v, const DAE::ExpType& type,
                       const Text& varDecls) {
  const std::vector<Codegen::RecordArrayField> fields = Codegen::recordArrayFields(type);
  std::vector<std::pair<std::string, std::string>> kept;
  Text o = txt;
  Text d = varDecls;
  for (const Codegen::RecordArrayField& f : fields) {
    std::string place = x;
    for (const std::string& n : f.names) place += "." + n;
    auto [own, d2] = tempDecl(empty(), f.arrayType, d);
    d = d2;
    kept.emplace_back(place, render(own));
    o = nl(str(o, kept.back().second + " = " + place + ";"));
  }
  o = str(o, x + " = " + v + ";");
  for (size_t k = 0; k < kept.size(); ++k) {
    o = str(nl(o), "copy_" + fields[k].arrayType + "_data(&" + kept[k].first + ", &" + kept[k].second + ");");
    o = str(nl(o), kept[k].first + " = " + kept[k].second + ";");
  }
  return {o, d};
}

}  // namespace

Text2 algStatement(const Text& txt, const Statement& stmt, const Context& context, const Text& varDecls) {
  RuntimeOptions::enter("SimCodeC.algStatement");
  const auto* assign = stmt.is<STMT_ASSIGN>();
  // 1: the anonymous target.
  if (assign) {
    if (const auto* c = assign->lhs.is<DAE::CREF>(); c && c->componentRef.is<DAE::WILD>()) {
      try {
        auto [v, p, d] = expr(assign->rhs, context, empty(), varDecls);
        return {text(txt, p), d};
      } catch (const Failure&) {
      }
    }
  }
  // 2: a tuple assignment from a call.
  if (const auto* t = stmt.is<STMT_TUPLE_ASSIGN>(); t && t->rhs.is<DAE::CALL>()) {
    try {
      auto [v, p, d] = expr(t->rhs, context, empty(), varDecls);
      Text o = Tpl::pushIter(soft(text(txt, p)), newLineSep());
      auto [o2, d2, p2] = lm_196(o, t->lhsExps, v, d, p, context);
      return {Tpl::popIter(o2), d2};
    } catch (const Failure&) {
    }
  }
  // A tuple assignment from a constant tuple (the folded value of a call):
  // one assignment per target, in order.
  if (const auto* t = stmt.is<STMT_TUPLE_ASSIGN>(); t && t->rhs.is<DAE::TUPLE>()) {
    const std::vector<DAE::Exp>& values = t->rhs.as<DAE::TUPLE>().elements;
    if (t->lhsExps.size() > values.size()) fail();
    Text o = txt;
    Text d = varDecls;
    for (size_t k = 0; k < t->lhsExps.size(); ++k) {
      const DAE::Exp& target = t->lhsExps[k];
      auto [o2, d2] = algStatement(k == 0 ? o : nl(o), STMT_ASSIGN{::Exp::typeof(target), target, values[k]},
                                   context, d);
      o = o2;
      d = d2;
    }
    return {o, d};
  }
  // 3: for over a range.
  if (const auto* f = stmt.is<STMT_FOR>(); f && f->range.is<DAE::RANGE>()) {
    try {
      return forRange(txt, *f, context, varDecls);
    } catch (const Failure&) {
    }
  }
  // 4: while.
  if (const auto* w = stmt.is<STMT_WHILE>()) {
    try {
      auto [c, p, d] = expr(w->condition, context, empty(), varDecls);
      Text o = indent2(nl(lit(txt, "while (1) {")));
      o = nl(lit(text(lit(soft(text(o, p)), "if (!"), c), ") break;"));
      auto [b, d2] = body(o, w->statements, d, context, lm_202);
      return {lit(Tpl::popBlock(soft(b)), "}"), d2};
    } catch (const Failure&) {
    }
  }
  // 5: when, only in code that runs at events.
  if (stmt.is<STMT_WHEN>()) {
    const auto* sc = context.is<SimCode::SIMULATION_CONTEXT>();
    if (sc && sc->generateDiscrete) {
      try {
        return algStatementWhen(txt, stmt, context, varDecls);
      } catch (const Failure&) {
      }
    }
    return {txt, varDecls};
  }
  // 6: assert.
  if (const auto* a = stmt.is<STMT_ASSERT>()) {
    try {
      // The message is built only where the condition fails (it may divide
      // by a value that is 0 while the condition holds).
      auto [c, p1, d1] = expr(a->condition, context, empty(), varDecls);
      auto [m, p2, d2] = expr(a->message, context, empty(), d1);
      Text o = indent2(nl(lit(text(lit(soft(text(txt, p1)), "if (!("), c), ")) {")));
      o = lit(text(lit(soft(text(o, p2)), "modelica_assert_failed("), m), ");");
      o = nl(lit(Tpl::popBlock(nl(o)), "}"));
      return {o, d2};
    } catch (const Failure&) {
    }
  }
  // 7: if.
  if (const auto* i = stmt.is<STMT_IF>()) {
    try {
      auto [c, p, d] = expr(i->condition, context, empty(), varDecls);
      Text o = indent2(nl(lit(text(lit(soft(text(txt, p)), "if ("), c), ") {")));
      auto [b, d2] = body(o, i->statements, d, context, lm_197);
      o = nl(lit(Tpl::popBlock(soft(b)), "}"));
      return elseExpr(o, i->elseBranch, context, d2);
    } catch (const Failure&) {
    }
  }
  // A part of a model variable (y[{3,2,1}], y[2:3]): each element it names
  // is a variable of its own in model data, set from its element of the
  // value.
  if (const auto* aa = stmt.is<STMT_ASSIGN_ARR>(); aa && isSimulation(context) &&
                                                    !::Exp::crefLastSubs(aa->componentRef).empty()) {
    try {
      const DAE::ExpType element = ::Exp::arrayEltType(::Exp::crefLastType(aa->componentRef));
      if (!element.is<DAE::ET_REAL>() && !element.is<DAE::ET_INT>() && !element.is<DAE::ET_BOOL>() &&
          !element.is<DAE::ET_STRING>())
        fail();
      const std::vector<DAE::ComponentRef> named = Codegen::namedModelElements(aa->componentRef);
      auto [v, p, d] = expr(aa->rhs, context, empty(), varDecls);
      const std::string get = " = " + Codegen::expShortTypeStr(element) + "_get(&";
      Text o = soft(text(txt, p));
      for (size_t k = 0; k < named.size(); ++k) {
        auto [l, p2, d2] = scalarLhsCref(empty(), DAE::CREF{named[k], element}, context, empty(), d);
        d = d2;
        if (k > 0) o = nl(o);
        o = str(text(str(text(soft(text(o, p2)), l), get), v), ", " + std::to_string(k) + ");");
      }
      return {o, d};
    } catch (const Failure&) {
    }
  }
  // Positions known only at run time (m[i, :] in a for loop): the values go
  // through a Real box of the whole variable, whose elements lie in model
  // data one after the other.
  if (const auto* aa = stmt.is<STMT_ASSIGN_ARR>(); aa && isSimulation(context) &&
                                                    aa->componentRef.is<DAE::CREF_IDENT>() &&
                                                    !aa->componentRef.as<DAE::CREF_IDENT>().subscripts.empty()) {
    try {
      const DAE::CREF_IDENT& id = aa->componentRef.as<DAE::CREF_IDENT>();
      const auto* whole = id.type.is<DAE::ET_ARRAY>();
      if (!whole || whole->dimensions.size() != id.subscripts.size()) fail();
      const DAE::ExpType& element = whole->elementType;
      if (!element.is<DAE::ET_REAL>() && !Codegen::realBoxedElement(element)) fail();
      std::string sizes;
      for (const auto& n : whole->dimensions) {
        if (!n) fail();
        sizes += ", " + std::to_string(*n);
      }
      auto [v, p, d] = expr(aa->rhs, context, empty(), varDecls);
      Text o = soft(text(txt, p));
      if (const std::optional<std::string> cast = Codegen::castToModelData(element)) {
        auto [r, d1] = tempDecl(empty(), "real_array", d);
        o = nl(lit(text(lit(text(str(o, *cast + "(&"), v), ", &"), r), ");"));
        v = r;
        d = d1;
      }
      auto [box, d2] = tempDecl(empty(), "real_array", d);
      o = str(lit(text(lit(o, "real_array_create(&"), box), ", &"), modelVariableName(aa->componentRef));
      o = nl(str(o, ", " + std::to_string(whole->dimensions.size()) + sizes + ");"));
      auto [spec, p2, d3] = daeExpCrefRhsIndexSpec(empty(), id.subscripts, context, empty(), d2);
      o = text(soft(o), p2);
      o = lit(text(lit(text(lit(text(lit(o, "indexed_assign_real_array(&"), v), ", &"), box), ", &"), spec), ");");
      return {o, d3};
    } catch (const Failure&) {
    }
  }
  // 8: a whole array.
  if (const auto* aa = stmt.is<STMT_ASSIGN_ARR>(); aa && (isSimulation(context) || writingModelFile()) &&
                                                    aa->componentRef.is<DAE::CREF_IDENT>() &&
                                                    aa->componentRef.as<DAE::CREF_IDENT>().subscripts.empty()) {
    // The values go to the variable's elements in model data, which holds
    // Integers as Reals (functionODE writes its sections in the context of
    // other code, but they are the model's all the same).
    try {
      auto [v, p, d] = expr(aa->rhs, context, empty(), varDecls);
      const std::string target = modelVariableName(aa->componentRef);
      if (const std::optional<std::string> cast = Codegen::castToModelData(::Exp::arrayEltType(aa->type))) {
        auto [r, d2] = tempDecl(empty(), "real_array", d);
        Text o = lit(text(lit(text(str(soft(text(txt, p)), *cast + "(&"), v), ", &"), r), ");");
        o = lit(str(lit(text(lit(nl(o), "copy_real_array_data_mem(&"), r), ", &"), target), ");");
        return {o, d2};
      }
      // Each String variable keeps its own copy of its text.
      if (::Exp::arrayEltType(aa->type).is<DAE::ET_STRING>()) {
        Text o = lit(text(lit(soft(text(txt, p)), "set_string_array_variables(&"), v), ", &");
        return {lit(str(o, target), ");"), d};
      }
      Text o = lit(expTypeArray(lit(soft(text(txt, p)), "copy_"), aa->type), "_data_mem(&");
      o = lit(str(lit(text(o, v), ", &"), target), ");");
      return {o, d};
    } catch (const Failure&) {
    }
  }
  // A subscripted target of a function (y[n:-1:1], K[1, 2:3], a record's
  // field r.i.v[2:2]): the values go to the positions the subscripts name,
  // the rest of the array stays.
  const auto* target = stmt.is<STMT_ASSIGN_ARR>();
  if (const DAE::CREF_IDENT* id =
          target && !isSimulation(context) && !writingModelFile() ? partTarget(target->componentRef) : nullptr) {
    const STMT_ASSIGN_ARR* aa = target;
    auto [v, p, d] = expr(aa->rhs, context, empty(), varDecls);
    auto [spec, p2, d2] = daeExpCrefRhsIndexSpec(empty(), id->subscripts, context, p, d);
    const DAE::ComponentRef whole = ::Exp::crefStripLastSubs(aa->componentRef);
    Text o = lit(expTypeArray(lit(soft(text(txt, p2)), "indexed_assign_"), aa->type), "(&");
    o = lit(text(lit(cref(lit(text(o, v), ", &"), whole), ", &"), spec), ");");
    return {o, d2};
  }
  if (const auto* aa = stmt.is<STMT_ASSIGN_ARR>()) {
    try {
      auto [v, p, d] = expr(aa->rhs, context, empty(), varDecls);
      Text o = lit(expTypeArray(lit(soft(text(txt, p)), "copy_"), aa->type), "_data(&");
      o = lit(cref(lit(text(o, v), ", &"), aa->componentRef), ");");
      return {o, d};
    } catch (const Failure&) {
    }
  }
  if (assign) {
    // A record of the model given one of two records (r2 := if b then r1
    // else p): the choice is an if-statement, each branch assigning its
    // record, so that neither is built as a structure.
    if (const auto* i = assign->rhs.is<DAE::IFEXP>(); i && assign->lhs.is<DAE::CREF>() &&
                                                     (isSimulation(context) || writingModelFile()) &&
                                                     Codegen::modelRecordChoice(assign->type, assign->rhs))
      return algStatement(txt,
                          ::Algorithm::STMT_IF{i->condition, {::Algorithm::STMT_ASSIGN{assign->type, assign->lhs, i->thenBranch}},
                                             ::Algorithm::ELSE{{::Algorithm::STMT_ASSIGN{assign->type, assign->lhs, i->elseBranch}}}},
                          context, varDecls);
    // 9: a reference target.
    if (assign->lhs.is<DAE::CREF>()) {
      try {
        const DAE::ExpType rt = assign->type.is<DAE::ET_COMPLEX>() ? assign->type : ::Exp::typeof(assign->rhs);
        if ((isSimulation(context) || writingModelFile()) && rt.is<DAE::ET_COMPLEX>()) {
          // A record of the model copied from another (r2 := r1, r := p):
          // field variable from field variable.
          const std::vector<std::string> copies =
              Codegen::modelRecordCopyAssignments(assign->lhs.as<DAE::CREF>().componentRef, assign->rhs, rt);
          if (!copies.empty()) {
            Text o = str(soft(txt), copies.front());
            for (size_t k = 1; k < copies.size(); ++k) o = str(nl(o), copies[k]);
            return {o, varDecls};
          }
        }
        auto [v, p, d] = expr(assign->rhs, context, empty(), varDecls);
        // A record of the model: the value is taken whole before its fields
        // are written (r := R(time, r.a) reads the old r.a).
        if ((isSimulation(context) || writingModelFile()) && rt.is<DAE::ET_COMPLEX>()) {
          auto [whole, d3] = tempDecl(empty(), Codegen::expTypeStr(rt, false), d);
          const std::vector<std::string> fields =
              Codegen::modelRecordFieldAssignments(assign->lhs.as<DAE::CREF>().componentRef, rt, render(whole));
          if (!fields.empty()) {
            Text o = lit(text(lit(text(soft(text(txt, p)), whole), " = "), v), ";");
            for (const std::string& f : fields) o = str(nl(o), f);
            return {o, d3};
          }
        }
        auto [l, p2, d2] = scalarLhsCref(empty(), assign->lhs, context, p, d);
        // The target's own statements (a subscripted target) run before
        // the assignment, after those of the value. A String variable of
        // the model keeps its own copy of the text: the one built here is
        // freed with the function's memory state.
        if (modelStringTarget(assign->lhs, context)) {
          // An element of a box over a String array of the model (at a
          // run-time position) is a modelica_string, the place of the
          // model's own text.
          const char* place = render(l).starts_with("(*") ? "set_string_variable((char**)&" : "set_string_variable(&";
          Text o = lit(text(lit(text(lit(soft(text(txt, p2)), place), l), ", "), v), ");");
          return {o, d2};
        }
        if (!isSimulation(context) && !writingModelFile() &&
            Codegen::copiesRecordArrays(rt, assign->lhs.as<DAE::CREF>().componentRef))
          return recordAssignment(soft(text(txt, p2)), render(l), render(v), rt, d2);
        Text o = lit(text(lit(text(soft(text(txt, p2)), l), " = "), v), ";");
        return {o, d2};
      } catch (const Failure&) {
      }
    }
    // 10: any target.
    try {
      nextCrefWritten() = assign->lhs.is<DAE::CREF>() || assign->lhs.is<DAE::ASUB>();
      auto [l, p1, d1] = expr(assign->lhs, context, empty(), varDecls);
      nextCrefWritten() = false;
      auto [v, p2, d2] = expr(assign->rhs, context, p1, d1);
      // An element of a String array of the model at a run-time position
      // keeps its own copy of the text, as a String variable does.
      if ((isSimulation(context) || writingModelFile()) &&
          ::Exp::arrayEltType(::Exp::typeof(assign->lhs)).is<DAE::ET_STRING>())
        return {lit(text(lit(text(lit(soft(text(txt, p2)), "set_string_variable((char**)&"), l), ", "), v), ");"), d2};
      return {lit(text(lit(text(soft(text(txt, p2)), l), " = "), v), ";"), d2};
    } catch (const Failure&) {
      nextCrefWritten() = false;
    }
  }
  // 11: for over an array.
  if (const auto* f = stmt.is<STMT_FOR>()) {
    try {
      return forArray(txt, *f, context, varDecls);
    } catch (const Failure&) {
    }
  }
  // break leaves the innermost loop; return goes to the function's end,
  // which copies the outputs into its result.
  if (stmt.is<STMT_BREAK>()) return {lit(txt, "break;"), varDecls};
  if (stmt.is<STMT_RETURN>() && !isSimulation(context)) return {lit(txt, "goto _return;"), varDecls};
  return {lit(txt, "/* not implemented alg statement*/"), varDecls};
}

}  // namespace SimCodeC
