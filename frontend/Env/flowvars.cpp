// The flow variables of the connectors of a scope, the candidates of the
// default zero-flow equations: those of the connectors declared in the scope
// (outside connectors) and those of the connectors of its sub-components
// (inside connectors), as references relative to the scope.
#include "model/Exp.hpp"
#include "model/ClassInf.hpp"
#include "frontend/Env.hpp"
#include "model/Types.hpp"

namespace Env {

namespace {

using Refs = std::vector<DAE::ComponentRef>;
using Tuples = std::vector<std::vector<DAE::Subscript>>;

void append(Refs& to, Refs from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// The connector state and variables of a connector type.
struct ConnectorType {
  const ClassInf::CONNECTOR* state;
  const std::vector<Types::Var>* vars;
};
std::optional<ConnectorType> connectorType(const Types::Type& t) {
  const Types::T_COMPLEX* c = t.kind.is<Types::T_COMPLEX>();
  if (!c) return std::nullopt;
  const ClassInf::CONNECTOR* s = c->state.is<ClassInf::CONNECTOR>();
  if (!s) return std::nullopt;
  return ConnectorType{s, &c->components};
}

bool isOuter(const Types::Var& v) { return Absyn::isOuter(v.attributes.innerOuter); }

// The type of the component part of an inside connector's reference.
DAE::ExpType componentPartType(const Absyn::Path& p) {
  return DAE::ET_COMPLEX{p, {}, ClassInf::UNKNOWN{Absyn::IDENT{"unk"}}};
}
// The type of the connector part.
DAE::ExpType connectorPartType(const ClassInf::CONNECTOR& s) {
  return DAE::ET_COMPLEX{s.path, {}, ClassInf::CONNECTOR{s.path, s.isExpandable}};
}

DAE::ComponentRef insideBase(const Ident& n, const std::vector<DAE::Subscript>& subs,
                             const Ident& c, const ClassInf::CONNECTOR& s) {
  return DAE::CREF_QUAL{n, componentPartType(s.path), subs,
                        DAE::CREF_IDENT{c, connectorPartType(s), {}}};
}

void outsideWalk(const std::optional<AvlTree>& tree, Refs& out) {
  if (!tree) return;
  const AVL_NODE& n = **tree;
  if (!n.entry) return;
  // Post-order: left subtree, right subtree, then the node.
  outsideWalk(n.left, out);
  outsideWalk(n.right, out);
  const VAR* v = n.entry->item.is<VAR>();
  if (!v || isOuter(v->variable)) return;
  if (std::optional<ConnectorType> ct = connectorType(v->variable.type))
    append(out, Types::flowVariables(*ct->vars, DAE::CREF_IDENT{v->variable.name, DAE::ET_OTHER{}, {}}));
}

// The contribution of one node's entry to the inside list.
Refs insideEntry(const Item& item) {
  const VAR* v = item.is<VAR>();
  if (!v) return {};
  const Types::Var& var = v->variable;
  if (var.type.kind.is<Types::T_ARRAY>()) {
    // An array of sub-components: each element's connectors.
    try {
      require(!isOuter(var));
      auto [elt, sizes] = Types::flattenArrayType(var.type);
      const Types::T_COMPLEX& c = elt.kind.as<Types::T_COMPLEX>();
      require(!Types::isComplexConnector(elt));
      std::vector<long> outerFirst(sizes.rbegin(), sizes.rend());
      return localInsideConnectorFlowvars3_2(c.components, var.name, createSubs(outerFirst));
    } catch (const Failure&) {
    }
    return {};
  }
  if (connectorType(var.type)) return {};
  const Types::T_COMPLEX* c = var.type.kind.is<Types::T_COMPLEX>();
  if (!c || isOuter(var)) return {};
  return localInsideConnectorFlowvars3(c->components, var.name);
}

void insideWalk(const std::optional<AvlTree>& tree, Refs& out) {
  if (!tree) return;
  const AVL_NODE& n = **tree;
  // The node first, then the left and the right subtree.
  if (n.entry) append(out, insideEntry(n.entry->item));
  insideWalk(n.left, out);
  insideWalk(n.right, out);
}

// The class path a basic type (or an array of one) carries: a short
// connector definition (connector F = flow Real) gives its elements its own.
std::optional<Absyn::Path> basicClassPath(const Types::Type& t) {
  const Types::Type* e = &t;
  while (const auto* a = e->kind.is<Types::T_ARRAY>()) e = &a->elementType;
  const Types::TType& k = e->kind;
  if (!k.is<Types::T_INTEGER>() && !k.is<Types::T_REAL>() && !k.is<Types::T_STRING>() && !k.is<Types::T_BOOL>())
    return std::nullopt;
  return e->path;
}

void basicOutsideWalk(const std::optional<AvlTree>& tree, std::vector<BasicConnector>& out) {
  if (!tree) return;
  const AVL_NODE& n = **tree;
  if (!n.entry) return;
  basicOutsideWalk(n.left, out);
  basicOutsideWalk(n.right, out);
  const VAR* v = n.entry->item.is<VAR>();
  if (!v || isOuter(v->variable)) return;
  if (std::optional<Absyn::Path> p = basicClassPath(v->variable.type))
    out.push_back({DAE::CREF_IDENT{v->variable.name, DAE::ET_OTHER{}, {}}, *p, v->variable.attributes.flowPrefix});
}

// The basic-typed elements of one sub-component (of each element of an
// array of them) that carry a class path.
void basicInsideElements(const std::vector<Types::Var>& vars, const Ident& name, const Tuples& tuples,
                         std::vector<BasicConnector>& out) {
  for (auto it = vars.rbegin(); it != vars.rend(); ++it) {
    const Types::Var& c = *it;
    if (isOuter(c)) continue;
    std::optional<Absyn::Path> p = basicClassPath(c.type);
    if (!p) continue;
    const DAE::ExpType part = componentPartType(Absyn::IDENT{name});
    if (tuples.empty())
      out.push_back({DAE::CREF_QUAL{name, part, {}, DAE::CREF_IDENT{c.name, DAE::ET_OTHER{}, {}}}, *p,
                     c.attributes.flowPrefix});
    for (const std::vector<DAE::Subscript>& s : tuples)
      out.push_back({DAE::CREF_QUAL{name, part, s, DAE::CREF_IDENT{c.name, DAE::ET_OTHER{}, {}}}, *p,
                     c.attributes.flowPrefix});
  }
}

void basicInsideWalk(const std::optional<AvlTree>& tree, std::vector<BasicConnector>& out) {
  if (!tree) return;
  const AVL_NODE& n = **tree;
  if (n.entry)
    if (const VAR* v = n.entry->item.is<VAR>(); v && !isOuter(v->variable)) {
      const Types::Var& var = v->variable;
      if (var.type.kind.is<Types::T_ARRAY>()) {
        try {
          auto [elt, sizes] = Types::flattenArrayType(var.type);
          const Types::T_COMPLEX* c = elt.kind.is<Types::T_COMPLEX>();
          if (c && !Types::isComplexConnector(elt)) {
            std::vector<long> outerFirst(sizes.rbegin(), sizes.rend());
            const Tuples tuples = createSubs(outerFirst);
            if (!tuples.empty()) basicInsideElements(c->components, var.name, tuples, out);
          }
        } catch (const Failure&) {
        }
      } else if (const Types::T_COMPLEX* c = var.type.kind.is<Types::T_COMPLEX>(); c && !connectorType(var.type)) {
        basicInsideElements(c->components, var.name, {}, out);
      }
    }
  basicInsideWalk(n.left, out);
  basicInsideWalk(n.right, out);
}

}  // namespace

std::vector<BasicConnector> localBasicConnectors(const Env& env, bool outside) {
  if (env.empty()) fail();
  std::vector<BasicConnector> out;
  if (outside)
    basicOutsideWalk(env[0]->classesAndVars, out);
  else
    basicInsideWalk(env[0]->classesAndVars, out);
  return out;
}

Refs localOutsideConnectorFlowvars(const Env& env) {
  if (env.empty()) fail();
  return localOutsideConnectorFlowvars2(env[0]->classesAndVars);
}

Refs localInsideConnectorFlowvars(const Env& env) {
  if (env.empty()) fail();
  return localInsideConnectorFlowvars2(env[0]->classesAndVars);
}

Refs localOutsideConnectorFlowvars2(const std::optional<AvlTree>& tree) {
  Refs out;
  outsideWalk(tree, out);
  return out;
}

Refs localInsideConnectorFlowvars2(const std::optional<AvlTree>& tree) {
  Refs out;
  insideWalk(tree, out);
  return out;
}

Refs localInsideConnectorFlowvars3(const std::vector<Types::Var>& vars, const Ident& name) {
  // From the last variable to the first.
  Refs out;
  for (auto it = vars.rbegin(); it != vars.rend(); ++it) {
    const Types::Var& c = *it;
    if (c.type.kind.is<Types::T_ARRAY>()) {
      // An array of connectors inside the component.
      try {
        auto [elt, sizes] = Types::flattenArrayType(c.type);
        std::optional<ConnectorType> ct = connectorType(elt);
        require(ct && !isOuter(c) && Types::isComplexConnector(elt));
        std::vector<long> outerFirst(sizes.rbegin(), sizes.rend());
        append(out, localInsideConnectorFlowvars3_3(*ct->vars,
                                                    insideBase(name, {}, c.name, *ct->state),
                                                    createSubs(outerFirst)));
      } catch (const Failure&) {
      }
      continue;
    }
    std::optional<ConnectorType> ct = connectorType(c.type);
    if (!ct || isOuter(c)) continue;
    append(out, Types::flowVariables(*ct->vars, insideBase(name, {}, c.name, *ct->state)));
  }
  return out;
}

Refs localInsideConnectorFlowvars3_2(const std::vector<Types::Var>& vars, const Ident& name,
                                     const Tuples& tuples) {
  // From the last variable to the first; for each connector its elements in
  // the order of the tuples.
  Refs out;
  if (tuples.empty()) return out;
  for (auto it = vars.rbegin(); it != vars.rend(); ++it) {
    const Types::Var& c = *it;
    std::optional<ConnectorType> ct = connectorType(c.type);
    if (!ct || isOuter(c)) continue;
    for (const std::vector<DAE::Subscript>& s : tuples)
      append(out, Types::flowVariables(*ct->vars, insideBase(name, s, c.name, *ct->state)));
  }
  return out;
}

Refs localInsideConnectorFlowvars3_3(const std::vector<Types::Var>& vars,
                                     const DAE::ComponentRef& base, const Tuples& tuples) {
  // The elements in the reverse order of the tuples.
  Refs out;
  if (vars.empty()) return out;
  for (auto it = tuples.rbegin(); it != tuples.rend(); ++it)
    append(out, Types::flowVariables(vars, Exp::subscriptCref(base, *it)));
  return out;
}

Tuples createSubs(const std::vector<long>& sizes) {
  // A dimension of size 0 has no elements, so the array has none.
  for (long k : sizes)
    if (k < 1) return {};
  Tuples t;
  for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
    std::vector<DAE::Subscript> subs;
    subs.reserve(static_cast<size_t>(*it));
    for (long i = 1; i <= *it; ++i) subs.push_back(integer2Subscript(i));
    t = createSubs2(subs, t);
  }
  return t;
}

Tuples createSubs2(const std::vector<DAE::Subscript>& subs, const Tuples& tuples) {
  Tuples r;
  if (tuples.empty()) {
    for (const DAE::Subscript& s : subs) r.push_back({s});
    return r;
  }
  for (const DAE::Subscript& s : subs) {
    Tuples t = createSubs3(s, tuples);
    r.insert(r.end(), std::make_move_iterator(t.begin()), std::make_move_iterator(t.end()));
  }
  return r;
}

Tuples createSubs3(const DAE::Subscript& sub, const Tuples& tuples) {
  Tuples r;
  r.reserve(tuples.size());
  for (const std::vector<DAE::Subscript>& t : tuples) {
    std::vector<DAE::Subscript> u;
    u.reserve(t.size() + 1);
    u.push_back(sub);
    u.insert(u.end(), t.begin(), t.end());
    r.push_back(std::move(u));
  }
  return r;
}

DAE::Subscript integer2Subscript(long i) { return DAE::INDEX{DAE::ICONST{i}}; }

}  // namespace Env
