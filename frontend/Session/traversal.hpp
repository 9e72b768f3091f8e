// The generic walks over the syntax tree: every class of a
// program with its local classes, and an expression bottom-up, each with a
// visitor that may replace what it sees and an extra value threaded through
// all visits in visiting order.
#pragma once

#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "model/Absyn.hpp"
#include "model/Error.hpp"

namespace Session {

// Whether the class declares classes of its own in its public or protected
// sections.
bool classHasLocalClasses(const Absyn::Class& cls);

// ---------------------------------------------------------------------------
// Classes. A visitor takes (class, enclosing path, extra) and returns the
// same triple (the path it returns is ignored); it may fail. The path of a
// top-level class is the one given to traverseClasses, that of a local class
// the full path of its enclosing class. A class on which the visitor fails
// is dropped, unless it declares local classes: then it stays as it was and
// its local classes are still visited. With the flag false only classes
// whose bodies hold nothing but public sections are entered. A class whose
// visits replaced nothing in it is given back as the node it was.

template <class T>
using ClassVisit = std::tuple<Absyn::Class, std::optional<Absyn::Path>, T>;

template <class T, class V>
ClassVisit<T> traverseInnerClass(const Absyn::Class& cls, const std::optional<Absyn::Path>& path, V&& visitor,
                                 const T& extra, bool flag);

namespace detail {

// Whether the two lists hold the same nodes in the same order.
template <class N>
bool sameNodes(const std::vector<N>& a, const std::vector<N>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!a[i].sameNode(b[i])) return false;
  return true;
}

template <class T, class V>
std::pair<std::vector<Absyn::ElementItem>, T> traverseInnerClassElements(const std::vector<Absyn::ElementItem>& items,
                                                                        const std::optional<Absyn::Path>& path,
                                                                        V&& visitor, const T& extra, bool flag) {
  std::vector<Absyn::ElementItem> out;
  out.reserve(items.size());
  T x = extra;
  for (const Absyn::ElementItem& item : items) {
    const auto* ei = item.is<Absyn::ELEMENTITEM>();
    const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
    if (!el) {
      out.push_back(item);
      continue;
    }
    const auto* cd = el->specification.is<Absyn::CLASSDEF>();
    if (!cd) {
      out.push_back(item);
      continue;
    }
    // An unchanged class stays the node it was; a changed one gets a new element.
    auto keep = [&](const Absyn::Class& c2) {
      if (c2.sameNode(cd->class_)) {
        out.push_back(item);
      } else {
        Absyn::ELEMENT e = *el;
        e.specification = Absyn::CLASSDEF{cd->replaceable_, c2};
        out.push_back(Absyn::ELEMENTITEM{e});
      }
    };
    try {
      auto [c1, p1, x1] = visitor(ClassVisit<T>{cd->class_, path, x});
      auto [c2, p2, x2] = traverseInnerClass(c1, path, visitor, x1, flag);
      keep(c2);
      x = x2;
      continue;
    } catch (const Failure&) {
    }
    auto [c2, p2, x2] = traverseInnerClass(cd->class_, path, visitor, x, flag);
    if (!classHasLocalClasses(c2)) continue;
    keep(c2);
    x = x2;
  }
  return {out, x};
}

// Fails (with the flag false) on any section but a public one.
template <class T, class V>
std::pair<std::vector<Absyn::ClassPart>, T> traverseInnerClassParts(const std::vector<Absyn::ClassPart>& parts,
                                                                   const std::optional<Absyn::Path>& path,
                                                                   V&& visitor, const T& extra, bool flag) {
  std::vector<Absyn::ClassPart> out;
  out.reserve(parts.size());
  T x = extra;
  for (const Absyn::ClassPart& part : parts) {
    if (const auto* p = part.is<Absyn::PUBLIC>()) {
      auto [items, x1] = traverseInnerClassElements(p->contents, path, visitor, x, flag);
      out.push_back(sameNodes(items, p->contents) ? part : Absyn::ClassPart(Absyn::PUBLIC{items}));
      x = x1;
    } else if (const auto* q = part.is<Absyn::PROTECTED>(); q && flag) {
      auto [items, x1] = traverseInnerClassElements(q->contents, path, visitor, x, flag);
      out.push_back(sameNodes(items, q->contents) ? part : Absyn::ClassPart(Absyn::PROTECTED{items}));
      x = x1;
    } else if (flag) {
      out.push_back(part);
    } else {
      fail();
    }
  }
  return {out, x};
}

}  // namespace detail

template <class T, class V>
ClassVisit<T> traverseInnerClass(const Absyn::Class& cls, const std::optional<Absyn::Path>& path, V&& visitor,
                                 const T& extra, bool flag) {
  const Absyn::Path inner = path ? Absyn::joinPaths(*path, Absyn::IDENT{cls->name}) : Absyn::Path(Absyn::IDENT{cls->name});
  const std::vector<Absyn::ClassPart>* parts = nullptr;
  if (const auto* p = cls->body.template is<Absyn::PARTS>()) parts = &p->classParts;
  if (const auto* ce = cls->body.template is<Absyn::CLASS_EXTENDS>()) parts = &ce->parts;
  if (!parts) return {cls, path, extra};
  for (const std::optional<Absyn::Path>& p : {std::optional<Absyn::Path>(inner), path}) {
    try {
      auto [newParts, x] = detail::traverseInnerClassParts(*parts, p, visitor, extra, flag);
      if (detail::sameNodes(newParts, *parts)) return {cls, p, x};
      Absyn::CLASS out = cls.template as<Absyn::CLASS>();
      if (const auto* pp = cls->body.template is<Absyn::PARTS>()) {
        out.body = Absyn::PARTS{newParts, pp->comment};
      } else {
        Absyn::CLASS_EXTENDS ce = cls->body.template as<Absyn::CLASS_EXTENDS>();
        ce.parts = newParts;
        out.body = ce;
      }
      return {Absyn::Class(out), p, x};
    } catch (const Failure&) {
    }
  }
  return {cls, path, extra};
}

template <class T, class V>
std::tuple<Absyn::Program, std::optional<Absyn::Path>, T> traverseClasses(const Absyn::Program& program,
                                                                         const std::optional<Absyn::Path>& path,
                                                                         V&& visitor, const T& extra, bool flag) {
  const auto& prog = program.as<Absyn::PROGRAM>();
  std::vector<Absyn::Class> out;
  out.reserve(prog.classes.size());
  T x = extra;
  for (const Absyn::Class& cls : prog.classes) {
    try {
      auto [c1, p1, x1] = visitor(ClassVisit<T>{cls, path, x});
      auto [c2, p2, x2] = traverseInnerClass(c1, path, visitor, x1, flag);
      out.push_back(c2);
      x = x2;
      continue;
    } catch (const Failure&) {
    }
    auto [c2, p2, x2] = traverseInnerClass(cls, path, visitor, x, flag);
    if (!classHasLocalClasses(c2)) continue;
    out.push_back(c2);
    x = x2;
  }
  return {Absyn::PROGRAM{out, prog.within_, prog.globalBuildTimes}, path, x};
}

// ---------------------------------------------------------------------------
// Expressions, bottom-up. A visitor takes (expression, extra) and returns the
// same pair; it may fail. Operators, relations, if-expressions, ranges and
// call arguments are entered; the elements of arrays, matrices and tuples go
// to the visitor as they are, not entered; other nodes are leaves. A
// composite node whose children or visit fail is handed to the visitor as a
// leaf.

template <class T>
using ExpVisit = std::pair<Absyn::Exp, T>;

template <class T, class V>
ExpVisit<T> traverseExp(const Absyn::Exp& e, V&& visitor, const T& extra);

namespace detail {

template <class T, class V>
std::pair<std::vector<Absyn::Exp>, T> traverseExpPosArgs(const std::vector<Absyn::Exp>& args, V&& visitor,
                                                        const T& extra) {
  std::vector<Absyn::Exp> out;
  out.reserve(args.size());
  T x = extra;
  for (const Absyn::Exp& a : args) {
    auto [e, x1] = Session::traverseExp(a, visitor, x);
    out.push_back(e);
    x = x1;
  }
  return {out, x};
}

template <class T, class V>
std::pair<Absyn::FunctionArgs, T> traverseExpFunctionArgs(const Absyn::FunctionArgs& args, V&& visitor,
                                                         const T& extra) {
  const auto* fa = args.is<Absyn::FUNCTIONARGS>();
  if (!fa) return {args, extra};
  auto [pos, x] = detail::traverseExpPosArgs(fa->args, visitor, extra);
  std::vector<Absyn::NamedArg> named;
  named.reserve(fa->argNames.size());
  for (const Absyn::NamedArg& n : fa->argNames) {
    auto [v, x1] = Session::traverseExp(n.argValue, visitor, x);
    named.push_back(Absyn::NAMEDARG{n.argName, v});
    x = x1;
  }
  return {Absyn::FUNCTIONARGS{pos, named}, x};
}

// Each element to the visitor directly, first to last.
template <class T, class V>
std::pair<std::vector<Absyn::Exp>, T> visitElements(const std::vector<Absyn::Exp>& elements, V&& visitor,
                                                   const T& extra) {
  std::vector<Absyn::Exp> out;
  out.reserve(elements.size());
  T x = extra;
  for (const Absyn::Exp& el : elements) {
    auto [e, x1] = visitor(ExpVisit<T>{el, x});
    out.push_back(e);
    x = x1;
  }
  return {out, x};
}

template <class R, class T, class V>
ExpVisit<T> binaryLike(const Absyn::Exp& e, const R& r, V&& visitor, const T& extra) {
  auto [a, x1] = Session::traverseExp(r.exp1, visitor, extra);
  auto [b, x2] = Session::traverseExp(r.exp2, visitor, x1);
  auto [v, x3] = visitor(ExpVisit<T>{e, x2});
  const auto* same = v.template is<R>();
  if (!same) fail();
  return {R{a, same->op, b}, x3};
}

template <class R, class T, class V>
ExpVisit<T> unaryLike(const Absyn::Exp& e, const R& r, V&& visitor, const T& extra) {
  auto [a, x1] = Session::traverseExp(r.exp, visitor, extra);
  auto [v, x2] = visitor(ExpVisit<T>{e, x1});
  const auto* same = v.template is<R>();
  if (!same) fail();
  return {R{same->op, a}, x2};
}

template <class T, class V>
ExpVisit<T> composite(const Absyn::Exp& e, V&& visitor, const T& extra) {
  if (const auto* r = e.is<Absyn::BINARY>()) return binaryLike(e, *r, visitor, extra);
  if (const auto* r = e.is<Absyn::LBINARY>()) return binaryLike(e, *r, visitor, extra);
  if (const auto* r = e.is<Absyn::RELATION>()) return binaryLike(e, *r, visitor, extra);
  if (const auto* r = e.is<Absyn::UNARY>()) return unaryLike(e, *r, visitor, extra);
  if (const auto* r = e.is<Absyn::LUNARY>()) return unaryLike(e, *r, visitor, extra);
  if (const auto* r = e.is<Absyn::IFEXP>()) {
    auto [c, x1] = Session::traverseExp(r->ifExp, visitor, extra);
    auto [t, x2] = Session::traverseExp(r->trueBranch, visitor, x1);
    auto [f, x3] = Session::traverseExp(r->elseBranch, visitor, x2);
    // The elseif branches last to first, each condition before its value.
    std::vector<std::pair<Absyn::Exp, Absyn::Exp>> branches = r->elseIfBranch;
    T x = x3;
    for (auto it = branches.rbegin(); it != branches.rend(); ++it) {
      auto [bc, y1] = Session::traverseExp(it->first, visitor, x);
      auto [bv, y2] = Session::traverseExp(it->second, visitor, y1);
      *it = {bc, bv};
      x = y2;
    }
    auto [v, x4] = visitor(ExpVisit<T>{e, x});
    return {Absyn::IFEXP{c, t, f, branches}, x4};
  }
  if (const auto* r = e.is<Absyn::CALL>()) {
    auto [args, x1] = detail::traverseExpFunctionArgs(r->functionArgs, visitor, extra);
    auto [v, x2] = visitor(ExpVisit<T>{e, x1});
    const auto* same = v.template is<Absyn::CALL>();
    if (!same) fail();
    return {Absyn::CALL{same->function_, args}, x2};
  }
  if (const auto* r = e.is<Absyn::ARRAY>()) {
    auto [els, x1] = visitElements(r->arrayExp, visitor, extra);
    auto [v, x2] = visitor(ExpVisit<T>{e, x1});
    if (!v.template is<Absyn::ARRAY>()) fail();
    return {Absyn::ARRAY{els}, x2};
  }
  if (const auto* r = e.is<Absyn::MATRIX>()) {
    std::vector<std::vector<Absyn::Exp>> rows;
    rows.reserve(r->matrix.size());
    T x = extra;
    for (const auto& row : r->matrix) {
      auto [els, x1] = visitElements(row, visitor, x);
      rows.push_back(els);
      x = x1;
    }
    auto [v, x2] = visitor(ExpVisit<T>{e, x});
    if (!v.template is<Absyn::MATRIX>()) fail();
    return {Absyn::MATRIX{rows}, x2};
  }
  if (const auto* r = e.is<Absyn::TUPLE>()) {
    auto [els, x1] = visitElements(r->expressions, visitor, extra);
    auto [v, x2] = visitor(ExpVisit<T>{e, x1});
    return {Absyn::TUPLE{els}, x2};
  }
  if (const auto* r = e.is<Absyn::RANGE>()) {
    auto [start, x1] = Session::traverseExp(r->start, visitor, extra);
    std::optional<Absyn::Exp> step;
    T x = x1;
    if (r->step) std::tie(step, x) = Session::traverseExp(*r->step, visitor, x1);
    auto [stop, x2] = Session::traverseExp(r->stop, visitor, x);
    auto [v, x3] = visitor(ExpVisit<T>{e, x2});
    if (!v.template is<Absyn::RANGE>()) fail();
    return {Absyn::RANGE{start, step, stop}, x3};
  }
  fail();
}

}  // namespace detail

template <class T, class V>
ExpVisit<T> traverseExp(const Absyn::Exp& e, V&& visitor, const T& extra) {
  try {
    return detail::composite(e, visitor, extra);
  } catch (const Failure&) {
  }
  return visitor(ExpVisit<T>{e, extra});
}

}  // namespace Session
