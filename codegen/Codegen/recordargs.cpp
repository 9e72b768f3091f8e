// Record arguments of calls: the input types of the functions of one run,
// and an argument built as the structure the called function declares.
//
// Two record values of different classes are different C structures, even
// when the callee's record has the same fields (a record that extends
// another, a model instance given for a record input): such an argument is
// copied field by field into a temporary of the input's structure. In
// simulation code a record variable is no C variable at all (its fields are
// variables of their own), so its structure is always assembled from them.
#include <map>
#include <optional>

#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "model/Types.hpp"

namespace Codegen {

using namespace DAE;
using namespace detail;

namespace {

// The input types of each function of the run, by its path's text.
std::map<std::string, std::vector<ExpType>>& signatures() {
  static std::map<std::string, std::vector<ExpType>> table;
  return table;
}

const ET_COMPLEX* recordType(const ExpType& t) {
  const auto* c = t.is<ET_COMPLEX>();
  if (!c || !c->state.is<ClassInf::RECORD>()) return nullptr;
  return c;
}

std::optional<ET_COMPLEX> recordTypeOf(const DAE::Exp& e) {
  try {
    const ExpType t = ::Exp::typeof(e);
    if (const auto* c = t.is<ET_COMPLEX>()) return *c;
  } catch (const Failure&) {
  }
  return std::nullopt;
}

// The simulation-code variable of a field of a record variable: the name
// the equation system gives the field.
DAE::Exp simulationField(const ComponentRef& field, const ExpType& type) {
  const std::string name = DAELow::generatedName(::Exp::printComponentRefStr(field));
  return CREF{CREF_IDENT{name, type, {}}, type};
}

// A temporary of the structure `target`, filled from the record variable
// `record` of simulation code field by field.
std::string assembleFromVariables(const ComponentRef& record, const ET_COMPLEX& target, long& t, const Context& context,
                                  Code& code) {
  const std::string r = declareTemp(code, "struct " + generateFunctionName(target.path), t++);
  for (const ExpVar& v : target.variables) {
    const ComponentRef field = ::Exp::joinCrefs(record, CREF_IDENT{v.name, v.type, {}});
    std::string value;
    if (const ET_COMPLEX* inner = recordType(v.type))
      value = assembleFromVariables(field, *inner, t, context, code);
    else
      value = genExpText(simulationField(field, v.type), t, context, code);
    code.stmts.push_back(r + "." + detail::cIdent(v.name) + " = " + value + ";");
  }
  return r;
}

// A temporary of the structure `target` with the fields of the structure
// value `from` (of another record class) copied by name.
std::string copyFields(const std::string& from, const ET_COMPLEX& target, long& t, Code& code) {
  const std::string r = declareTemp(code, "struct " + generateFunctionName(target.path), t++);
  for (const ExpVar& v : target.variables) {
    const std::string f = detail::cIdent(v.name);
    code.stmts.push_back(r + "." + f + " = " + from + "." + f + ";");
  }
  return r;
}

}  // namespace

void setFunctionSignatures(const std::vector<DAE::Element>& functions) {
  auto& table = signatures();
  table.clear();
  for (const DAE::Element& e : functions) {
    const auto* f = e.is<DAE::FUNCTION>();
    if (!f) continue;
    const auto* ft = f->type.kind.is<Types::T_FUNCTION>();
    if (!ft) continue;
    std::vector<ExpType> inputs;
    try {
      for (const Types::FuncArg& a : ft->arguments) inputs.push_back(Types::elabType(a.second));
    } catch (const Failure&) {
      continue;
    }
    table[Absyn::pathString(f->path)] = std::move(inputs);
  }
}

void resetFunctionSignatures() { signatures().clear(); }

std::optional<std::vector<ExpType>> functionInputTypes(const Absyn::Path& function) {
  const auto& table = signatures();
  auto it = table.find(Absyn::pathString(function));
  if (it == table.end()) return std::nullopt;
  return it->second;
}

namespace detail {

std::string genCallArgument(const Absyn::Path& callee, size_t position, const DAE::Exp& arg, long& t,
                            const Context& context, Code& code) {
  const auto& table = signatures();
  auto it = table.find(Absyn::pathString(callee));
  const ET_COMPLEX* target = nullptr;
  const ExpType* input = it != table.end() && position < it->second.size() ? &it->second[position] : nullptr;
  if (input) target = recordType(*input);
  // An empty array literal has no element type of its own: it takes the
  // input's (an array of unknown elements has no C type).
  if (const auto* a = arg.is<ARRAY>(); a && a->elements.empty() && input && input->is<ET_ARRAY>()) {
    const ET_ARRAY& at = input->as<ET_ARRAY>();
    return genExpText(ARRAY{ET_ARRAY{at.elementType, {0L}}, a->scalar, {}}, t, context, code);
  }
  const std::optional<ET_COMPLEX> own = target ? recordTypeOf(arg) : std::nullopt;
  if (!own) return genExpText(arg, t, context, code);
  const auto* cref = arg.is<CREF>();
  if (cref && isSimulationContext(context)) return assembleFromVariables(cref->componentRef, *target, t, context, code);
  const std::string value = genExpText(arg, t, context, code);
  if (own->path == target->path) return value;
  return copyFields(value, *target, t, code);
}

}  // namespace detail

}  // namespace Codegen
