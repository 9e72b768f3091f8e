// Calls of external C and Fortran 77 functions from generated code: the
// local copies of arguments, the call, the copies of results, the Fortran 77
// array conversions and the parameter declarations of the prototypes.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "model/ModUtil.hpp"

#include <algorithm>
#include <cctype>

namespace Codegen {

using namespace DAE;

namespace {

bool isInput(const Types::Attributes& a) { return Types::isInputAttr(a); }
bool isOutput(const Types::Attributes& a) { return Types::isOutputAttr(a); }
bool isBidir(const Types::Attributes& a) { return Types::isBidirAttr(a); }

std::string cname(const ComponentRef& cref) { return compRefCstr(cref).first; }

// A printed expression used inside a parameter name: kept when it is made of
// identifier characters.
std::string cIdentText(const std::string& text) {
  // A size expression printed as 1 stays 1, while one printed as n + 1 holds spaces and a plus
  // sign, so the whole text goes through ModUtil::cName. The cast to unsigned char matters because
  // isalnum is undefined for a negative char value.
  for (char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return ModUtil::cName(text);
  return text;
}

// The suffix goes on the last identifier of the path: the recursion rebuilds each qualifier with
// its type and subscripts as they were. With "_ext", a.b[2] becomes a.b_ext[2], not a_ext.b[2].
ComponentRef suffixCref(const ComponentRef& cref, const std::string& suffix) {
  if (const auto* id = cref.is<CREF_IDENT>()) return CREF_IDENT{id->ident + suffix, id->type, id->subscripts};
  const auto& q = cref.as<CREF_QUAL>();
  return CREF_QUAL{q.ident, q.type, q.subscripts, suffixCref(q.rest, suffix)};
}

// Name of the local copy that stands for a variable during the call. Declaration, call argument
// and copy of the result are built in different functions and agree because they all take the name
// from here.
std::string localName(const ComponentRef& cref) { return cname(suffixCref(cref, "_ext")); }

}  // namespace

namespace detail {

// The number is the position counted from 1, as used in the out.targN fields. The entries of names
// must be _ext names, because the comparison is made on localName. With names x_ext and y_ext, the
// cref y gives 2; a cref not listed gives -1.
long ExtOutputs::number(const ComponentRef& cref) const {
  const std::string n = localName(cref);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == n) return static_cast<long>(i) + 1;
  return -1;
}

std::string extLocalName(const ComponentRef& cref) { return localName(cref); }

}  // namespace detail

namespace {

using Outputs = detail::ExtOutputs;

using Pair = std::pair<ExtArg, long>;

// The result is -1 for anything that is not an output variable, and also for an output missing
// from the list, so -1 alone does not tell the two apart.
long mapping(const ExtArg& arg, const Outputs& outs) {
  const auto* v = arg.is<EXTARG>();
  if (!v || !isOutput(v->attributes)) return -1;
  return outs.number(v->componentRef);
}

// The word is pasted into the names of the array functions, as in data_of_real_array. Any other
// element type, a record for instance, ends in a Failure, which the callers here catch to add
// their own trace before failing again.
std::string elementWord(const Types::Type& type) {
  const Types::Type e = Types::arrayElementType(type);
  if (e.kind.is<Types::T_INTEGER>()) return "integer";
  if (e.kind.is<Types::T_REAL>()) return "real";
  if (e.kind.is<Types::T_STRING>()) return "string";
  if (e.kind.is<Types::T_BOOL>()) return "boolean";
  fail();
}

// For a Real array named out.targ1 the text is data_of_real_array(&(out.targ1)). The address is
// taken, so name has to be something C can take the address of, not a computed value.
std::string arrayDataCall(const std::string& name, const Types::Type& type) {
  try {
    return "data_of_" + elementWord(type) + "_array(&(" + name + "))";
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "#-- generate_array_data_call failed\n");
  fail();
}

// The array an argument names: an output array lives in its own result
// field.
std::string arrayName(const ComponentRef& cref, const Types::Attributes& attr, const Outputs& outs) {
  // The first output array gives out.targ1, while an input or bidirectional array keeps its own C
  // name. An output without a number fails here, since no field could be named for it.
  if (isOutput(attr)) {
    const long n = outs.number(cref);
    if (n < 0) fail();
    return "out.targ" + intString(n);
  }
  return cname(cref);
}

}  // namespace

namespace detail {
std::string extArrayName(const ComponentRef& cref, const Types::Attributes& attr, const ExtOutputs& outs) {
  return arrayName(cref, attr, outs);
}
std::string extArrayDataCall(const std::string& name, const Types::Type& type) { return arrayDataCall(name, type); }
}  // namespace detail

namespace {

// For size(A, 1) on a Real input array A this gives size_of_dimension_real_array(A, 1). The array
// is passed as it stands, without the address operator that arrayDataCall adds.
std::string arraySizeCall(const EXTARGSIZE& s, const Outputs& outs) {
  try {
    return "size_of_dimension_" + elementWord(s.type) + "_array(" + arrayName(s.componentRef, s.attributes, outs) +
           ", " + ::Exp::printExpStr(s.exp) + ")";
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "#-- generate_array_size_call failed\n#-- Not a DAE.EXTARGSIZE?\n");
  fail();
}

// The tests run from special to general and their order decides the form. Input scalars go by
// value from the _ext copy, and output scalars, strings included, by the address of that copy.
// Arrays go as a pointer to their own data, so C code writes straight into them. Other strings go
// under their own name. What remains is a bidirectional scalar, passed by the address of the
// variable itself, which is why it needs no copy back.
std::string callArg(const ExtArg& arg, const Outputs& outs) {
  try {
    if (const auto* e = arg.is<EXTARGEXP>()) return std::get<1>(generateExpression(e->exp, 1, funContext));
    if (const auto* v = arg.is<EXTARG>()) {
      const bool arr = Types::isArray(v->type);
      const bool str = Types::isString(v->type);
      if (isInput(v->attributes) && !arr && !str) return localName(v->componentRef);
      if (!arr && isOutput(v->attributes)) return "&" + localName(v->componentRef);
      if (arr) return arrayDataCall(arrayName(v->componentRef, v->attributes, outs), v->type);
      if (str) return cname(v->componentRef);
      return "&" + cname(v->componentRef);
    }
    if (const auto* s = arg.is<EXTARGSIZE>()) return arraySizeCall(*s, outs);
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "#-- generate_ext_call_fcall_arg failed\n");
  fail();
}

// Unlike the C form, arrays are passed as the converted _ext copy and scalars by address, inputs
// too. A bidirectional scalar gives the address of the variable itself.
std::string callArgF77(const ExtArg& arg, const Outputs& outs) {
  try {
    if (arg.is<EXTARGEXP>()) return callArg(arg, outs);
    if (const auto* v = arg.is<EXTARG>()) {
      // A String has no Fortran 77 form here.
      if (Types::isString(v->type)) fail();
      if (Types::isArray(v->type)) return arrayDataCall(localName(v->componentRef), v->type);
      if (isInput(v->attributes) || isOutput(v->attributes)) return "&" + localName(v->componentRef);
      return "&" + cname(v->componentRef);
    }
    // The reference must already name the int variable that extcallVardeclF77 made for this size.
    // Built from the untouched declaration, this would pass the address of the array instead.
    if (const auto* s = arg.is<EXTARGSIZE>()) return "&" + cname(s->componentRef);
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "#-- generate_ext_call_fcall_arg_f77 failed\n");
  fail();
}

// given: for each argument, its text when the declarations made it (an
// expression, whose own code comes before the call), else empty.
std::string callText(const std::string& name, const std::vector<ExtArg>& args, const std::string& lang,
                     const Outputs& outs, const std::vector<std::string>& given = {}) {
  // An empty entry counts as not prepared, and the argument text is then built on the spot. A
  // shorter or absent list is allowed, hence the check of the index.
  auto made = [&](size_t i) { return i < given.size() && !given[i].empty(); };
  try {
    std::vector<std::string> texts;
    if (lang == "FORTRAN 77") {
      for (size_t i = 0; i < args.size(); ++i) texts.push_back(made(i) ? given[i] : callArgF77(args[i], outs));
      // The trailing underscore has to match generateExtFunctionName, which names the function in
      // the same way: foo is called as foo_.
      return name + "_(" + detail::join(texts, ", ") + ")";
    }
    if (lang == "C") {
      for (size_t i = 0; i < args.size(); ++i) texts.push_back(made(i) ? given[i] : callArg(args[i], outs));
      return name + "(" + detail::join(texts, ", ") + ")";
    }
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "#-- generate_ext_call_fcall2 failed: " + lang + "\n");
  fail();
}

// Declaration and assignment are kept apart because they go to different lists of the code. For
// type T, name n_ext and value n, the declaration is "T n_ext;" and the statement "n_ext = (T)n;".
// A null value gives the declaration alone, as for an output that the call fills.
void varDeclFunc(const std::string& type, const std::string& name, const std::string* value, detail::Code& code) {
  code.decls.push_back(type + " " + name + ";");
  if (value) code.stmts.push_back(name + " = (" + type + ")" + *value + ";");
}

// Decides which arguments need an _ext local, and must stay in step with callArg, which uses one
// for input scalars other than strings and for output scalars. Arrays, input strings and
// bidirectional variables are passed directly. Expression and size arguments pass through without
// effect, but a NOEXTARG fails, so callers test for an absent return value first.
void extcallVardecl(const ExtArg& arg, detail::Code& code) {
  if (const auto* v = arg.is<EXTARG>()) {
    if (Types::isArray(v->type)) return;
    if (isInput(v->attributes)) {
      if (Types::isString(v->type)) return;
      const std::string x = cname(v->componentRef);
      varDeclFunc(generateTypeExternal(v->type), localName(v->componentRef), &x, code);
      return;
    }
    if (isOutput(v->attributes)) varDeclFunc(generateTypeExternal(v->type), localName(v->componentRef), nullptr, code);
    return;
  }
  if (arg.is<NOEXTARG>()) {
    Debug::fprint("failtrace", "#-- generate_extcall_vardecl failed\n");
    fail();
  }
}

// A Real array gives convert_alloc_real_array_to_f77 before the call and
// convert_alloc_real_array_from_f77 after it. A type that is not an array is refused.
std::string converter(const Types::Type& type, bool toF77) {
  try {
    if (!Types::isArray(type)) fail();
    return "convert_alloc_" + elementWord(type) + (toF77 ? "_array_to_f77" : "_array_from_f77");
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", toF77 ? "#-- generate_c_to_f77_converter failed\n" : "#-- generate_f77_to_c_converter failed\n");
  fail();
}

// An expression argument: its code goes before the call (a String
// literal is a temporary) and its value text to the call.
long extcallExpArg(const EXTARGEXP& e, long k, detail::Code& code, std::string& text) {
  text = detail::genExpText(e.exp, k, funContext, code);
  return k;
}

// One argument of the Fortran 77 road before the call; a size argument comes
// back naming its size variable. A Fortran 77 routine takes every argument
// by reference: the value of a numeric expression argument is held in a
// temporary of the external type, whose address goes to the call (text).
long extcallVardeclF77(Pair& pair, long k, const Outputs& outs, detail::Code& code, std::string& text) {
  const ExtArg& arg = pair.first;
  if (const auto* e = arg.is<EXTARGEXP>()) {
    k = extcallExpArg(*e, k, code, text);
    // String and array expressions keep their value text and get no temporary.
    // generateExtFunctionArgF77 makes the same distinction for the prototype, so both must change
    // together.
    if (Types::isString(e->type) || Types::isArray(e->type)) return k;
    const std::string T = generateTypeExternal(e->type);
    const std::string ref = detail::tempName(k++);
    code.decls.push_back(T + " " + ref + ";");
    code.stmts.push_back(ref + " = (" + T + ")(" + text + ");");
    text = "&" + ref;
    return k;
  }
  if (const auto* v = arg.is<EXTARG>()) {
    if (Types::isString(v->type)) fail();
    const bool arr = Types::isArray(v->type);
    const std::string x = cname(v->componentRef);
    const std::string l = localName(v->componentRef);
    // The _ext array is not declared here: genExtCall declares one for each variable with
    // dimensions before the arguments are handled.
    if (arr) {
      generateSimpleType(v->type);
      // Output arrays are converted before the call as well, reading from their result field, so
      // the routine receives a prepared _ext array whatever the direction. The generated code
      // therefore reads out.targN before the external routine has run.
      const std::string from = isOutput(v->attributes) ? "out.targ" + intString(pair.second) : x;
      if (isOutput(v->attributes) && pair.second < 0) fail();
      code.stmts.push_back(converter(v->type, true) + "(&" + from + ", &" + l + ");");
      return k;
    }
    extcallVardecl(arg, code);
    return k;
  }
  if (const auto* s = arg.is<EXTARGSIZE>()) {
    // The counter in the name keeps two sizes of one array apart. With k at 5, size(A, 1) on a
    // Real input gives the variable A_size_5, set from size_of_dimension_real_array(A, 1), and a
    // following size(A, 2) gets A_size_6.
    const std::string V = cname(s->componentRef) + "_size_" + intString(k);
    const std::string E = arraySizeCall(*s, outs);
    code.decls.push_back("int " + V + ";");
    code.stmts.push_back(V + " = " + E + ";");
    // The argument is replaced in the caller's pair, so that callArgF77 later finds the variable's
    // name and can pass its address.
    pair.first = EXTARGSIZE{CREF_IDENT{V, ET_OTHER{}, {}}, s->attributes, s->type, s->exp};
    return k + 1;
  }
  Debug::fprintln("failtrace", "#-- Codegen.generateExtcallVardeclF77");
  fail();
}

// Output arrays need no statement here, because the C function was given a pointer to the data of
// out.targN and has written there. Anything but a variable is an error, so callers filter the
// arguments first.
void varcopySingle(const Pair& p, detail::Code& code) {
  const auto* v = p.first.is<EXTARG>();
  if (!v) {
    Debug::fprint("failtrace", "#-- generate_extcall_varcopy_single failed\n");
    fail();
  }
  if (isOutput(v->attributes) && !Types::isArray(v->type)) {
    // C casts no structure: a record is copied as it stands.
    const auto* c = v->type.kind.is<Types::T_COMPLEX>();
    const std::string cast = c && c->state.is<ClassInf::RECORD>() ? "" : "(" + generateSimpleType(v->type) + ")";
    code.stmts.push_back("out.targ" + intString(p.second) + " = " + cast + localName(v->componentRef) + ";");
  }
}

// Arrays travelled as converted copies, so they must be converted back: an output into its result
// field, a bidirectional one into its own variable. A bidirectional scalar needs nothing, as the
// routine received its address. Arguments that are not variables are passed over.
void varcopySingleF77(const Pair& p, detail::Code& code) {
  const auto* v = p.first.is<EXTARG>();
  if (!v) return;
  try {
    const bool arr = Types::isArray(v->type);
    const std::string l = localName(v->componentRef);
    if (!arr && isOutput(v->attributes)) {
      code.stmts.push_back("out.targ" + intString(p.second) + " = (" + generateSimpleType(v->type) + ")" + l + ";");
    } else if (arr && isOutput(v->attributes)) {
      generateSimpleType(v->type);
      code.stmts.push_back(converter(v->type, false) + "(&" + l + ", &out.targ" + intString(p.second) + ");");
    } else if (arr && isBidir(v->attributes)) {
      generateSimpleType(v->type);
      code.stmts.push_back(converter(v->type, false) + "(&" + l + ", &" + cname(v->componentRef) + ");");
    }
  } catch (const Failure&) {
  }
}

}  // namespace

namespace detail {

// Preparation, call and copies are collected in three separate Code objects and joined at the end,
// so a failure in a later stage leaves no half-built call in code. The mark taken first lets the
// handler below restore code before failing again. The dummy string is there because mark and
// rollback also take a text, which is not needed here.
long genExtCall(const std::vector<Element>& vars, const ExternalDecl& decl, long t, Code& code) {
  const Mark m0 = [&] {
    std::string dummy;
    return mark(code, dummy);
  }();
  try {
    if (ZubOptions::debugFlag("cgtrdumpdaeextcall")) {
      try {
        DAEUtil::dump2(DAElist{vars, DAEUtil::avlTreeNew()});
      } catch (const Failure&) {
      }
      Debug::fprintln("cgtrdumpdaeextcall", DAEUtil::dumpExtDeclStr(decl));
    }
    Outputs outs;
    // The order of the output variables in vars fixes the N of each out.targN, so this list has to
    // be complete before mapping is used below.
    for (const Element& e : vars) {
      const auto* v = e.is<VAR>();
      if (v && v->kind == VarKind::VARIABLE && v->direction == VarDirection::OUTPUT)
        outs.names.push_back(localName(v->componentRef));
    }
    std::vector<Pair> pairs;
    for (const ExtArg& a : decl.args) pairs.emplace_back(a, mapping(a, outs));
    const Pair ret{decl.returnArg, mapping(decl.returnArg, outs)};
    const std::string& lang = decl.language;
    Code decls;
    std::vector<std::string> given;
    // Java shares the local copies with C, but expression texts are prepared for C alone, since
    // its call is written by genJavaCall instead of callText.
    if (lang == "C" || lang == "Java") {
      try {
        for (const Pair& p : pairs) extcallVardecl(p.first, decls);
        if (!ret.first.is<NOEXTARG>()) extcallVardecl(ret.first, decls);
        if (lang == "C") {
          long k = t;
          // One entry for each argument, at the same index. Those left empty make callText build
          // the text itself.
          given.resize(pairs.size());
          for (size_t i = 0; i < pairs.size(); ++i)
            if (const auto* e = pairs[i].first.is<EXTARGEXP>()) k = extcallExpArg(*e, k, decls, given[i]);
        }
      } catch (const Failure&) {
        Debug::fprintln("failtrace", "#-- Codegen.generateExtcallVardecls2 failed");
        throw;
      }
    } else if (lang == "FORTRAN 77") {
      // Each variable with dimensions gets an _ext array, whether or not it is an argument. The
      // dimensions are reversed because Fortran stores arrays by column, and they appear only in
      // the generated comment: [2, 3] is shown as [3, 2].
      for (const Element& e : vars) {
        const auto* v = e.is<VAR>();
        if (v && !v->dims.empty()) {
          try {
            std::vector<Subscript> rev(v->dims.rbegin(), v->dims.rend());
            std::vector<std::string> dims;
            for (const Subscript& d : rev) dims.push_back(dimString(d));
            decls.decls.push_back(generateType(v->type, true) + " " + localName(v->componentRef) + "; /* [" +
                                  join(dims, ", ") + "] */");
            // Skips the trace below, which is for elements without dimensions and for those whose
            // declaration failed.
            continue;
          } catch (const Failure&) {
          }
        }
        if (ZubOptions::debugFlag("cgtr")) {
          Debug::fprint("cgtr", "#--Ignoring: ");
          try {
            Debug::fprint("cgtr", DAEUtil::dump2str(DAElist{{e}, DAEUtil::avlTreeNew()}));
          } catch (const Failure&) {
          }
          Debug::fprintln("cgtr", "");
        }
      }
      try {
        given.resize(pairs.size());
        // The counter is threaded through so that temporaries and size variables get distinct
        // numbers, and the pairs are changed in place for size arguments.
        for (size_t i = 0; i < pairs.size(); ++i) t = extcallVardeclF77(pairs[i], t, outs, decls, given[i]);
        if (!ret.first.is<NOEXTARG>()) {
          // A copy is needed because extcallVardeclF77 takes its pair by a reference it may write
          // to, while ret is constant and is read again below.
          Pair r = ret;
          std::string unused;
          t = extcallVardeclF77(r, t, outs, decls, unused);
        }
      } catch (const Failure&) {
        Debug::fprintln("failtrace", "#-- Codegen.generateExtcallVardecls2F77 failed");
        throw;
      }
    } else {
      Debug::fprint("failtrace", "#-- generateExtcallVardecls2 failed\n");
      fail();
    }
    // The call.
    Code call;
    try {
      // Fortran arguments come from the pairs, where size arguments now name their variables. For
      // the other languages the pairs were not changed, so the declaration's own list serves.
      std::vector<ExtArg> args;
      if (lang == "FORTRAN 77")
        for (const Pair& p : pairs) args.push_back(p.first);
      else
        args = decl.args;
      if (lang == "Java") {
        t = genJavaCall(decl, javaSimple(decl), outs, call, t);
      } else {
        const std::string text = callText(decl.name, args, lang, outs, given);
        // Without a return value the call stands as a statement. A scalar result is assigned to
        // its _ext local and reaches out.targN in the copies below. An array cannot be returned
        // this way and fails.
        if (ret.first.is<NOEXTARG>()) {
          call.stmts.push_back(text + ";");
        } else if (const auto* v = ret.first.is<EXTARG>(); v && !Types::isArray(v->type)) {
          call.stmts.push_back(localName(v->componentRef) + " = " + text + ";");
        } else {
          fail();
        }
      }
    } catch (const Failure&) {
      Debug::fprint("failtrace", "#-- generate_ext_call_fcall failed\n");
      throw;
    }
    // The copies of the results.
    Code copies;
    try {
      for (const Pair& p : pairs) {
        const auto* v = p.first.is<EXTARG>();
        if (!v || !(isOutput(v->attributes) || isBidir(v->attributes))) continue;
        if (lang == "FORTRAN 77")
          varcopySingleF77(p, copies);
        else
          varcopySingle(p, copies);
      }
      // The scalar copy serves Fortran 77 as well, because an array as return value has already
      // failed when the C or Fortran call was built.
      if (const auto* v = ret.first.is<EXTARG>(); v && isOutput(v->attributes)) varcopySingle(ret, copies);
    } catch (const Failure&) {
      Debug::fprintln("failtrace", "#-- Codegen.generateExtcallVarcopy failed");
      throw;
    }
    // The order matters: locals and converted arrays must be set before the call reads them, and
    // results can be copied only after it.
    append(code, decls);
    append(code, call);
    append(code, copies);
    return t;
  } catch (const Failure&) {
    std::string dummy;
    rollback(code, dummy, m0);
  }
  Debug::fprint("failtrace", "#-- generate_ext_call failed\n");
  fail();
}

}  // namespace detail

StmtResult generateExtCall(const std::vector<Element>& vars, const ExternalDecl& decl, long counter) {
  detail::Code code;
  counter = detail::genExtCall(vars, decl, counter, code);
  return {detail::definitionOf(code), counter};
}

// ---------------------------------------------------------------------------
// Names and prototypes of external functions.

std::string generateExtFunctionName(const std::string& name, const std::string& language) {
  if (language == "Java") return "WARNING_EXT_JAVA_DOES_NOT_USE_C_FUNCTIONS";
  if (language == "FORTRAN 77") return name + "_";
  if (language == "C") return name;
  Error::addMessage(Error::UNKNOWN_EXTERNAL_LANGUAGE, {language});
  fail();
}

namespace {

std::string extArgType(const Types::Attributes& attr, const Types::Type& type) {
  try {
    const std::string T = generateTypeExternal(type);
    // Results are written through the pointer, so it must not be const, and arrays and scalars
    // look alike here.
    if (isOutput(attr) || isBidir(attr)) return T + "*";
    if (Types::isArray(type)) {
      // For strings const follows T, which makes the array elements constant even if T is itself
      // spelled as a pointer. Written in front, it would apply to what T points to.
      if (Types::arrayElementType(type).kind.is<Types::T_STRING>()) return T + " const *";
      return "const " + T + " *";
    }
    return T;
  } catch (const Failure&) {
  }
  try {
    return generateTypeExternal(type);
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "#-- Codegen.generateExtArgType failed\n");
  fail();
}

}  // namespace

// Expression arguments have no name to give and yield the type alone. size(A, 1) gives "size_t
// A_1", the printed dimension being made fit for an identifier by cIdentText.
std::string generateExtFunctionArg(const ExtArg& arg) {
  try {
    if (const auto* v = arg.is<EXTARG>()) return extArgType(v->attributes, v->type) + " " + cname(v->componentRef);
    if (const auto* e = arg.is<EXTARGEXP>()) return generateTypeExternal(e->type);
    if (const auto* s = arg.is<EXTARGSIZE>())
      return "size_t " + cname(s->componentRef) + "_" + cIdentText(::Exp::printExpStr(s->exp));
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "#-- Codegen.generateExtFunctionArg failed\n");
  fail();
}

std::string generateExtFunctionArgF77(const ExtArg& arg) {
  try {
    // A numeric expression goes by the address of a temporary holding it.
    if (const auto* e = arg.is<EXTARGEXP>()) {
      if (Types::isString(e->type) || Types::isArray(e->type)) return generateExtFunctionArg(arg);
      return "const " + generateTypeExternal(e->type) + " *";
    }
    if (const auto* v = arg.is<EXTARG>()) {
      const std::string n = cname(v->componentRef);
      // A bidirectional argument is written by the routine, so it takes the plain pointer from
      // extArgType and must not reach the const form below.
      if (isBidir(v->attributes)) return extArgType(v->attributes, v->type) + " " + n;
      try {
        const std::string T = generateTypeExternal(v->type);
        // Scalars become pointers too, in keeping with the addresses passed by callArgF77: an
        // input n of type T is declared as "const T * n".
        if (isInput(v->attributes)) return "const " + T + " *" + " " + n;
        return T + "*" + " " + n;
      } catch (const Failure&) {
      }
      try {
        return extArgType(v->attributes, v->type) + " " + n;
      } catch (const Failure&) {
        Debug::fprint("failtrace", "#-- Codegen.generateExtArgTypeF77 failed\n");
        throw;
      }
    }
    // Matches the int variable whose address is passed for a size. No name is given, so
    // generateExtFunctionArgs has no duplicate to remove for it.
    if (arg.is<EXTARGSIZE>()) return "int const *";
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "-Codegen.generateExtFunctionArgF77 failed\n");
  fail();
}

std::vector<std::string> generateExtFunctionArgs(const std::vector<ExtArg>& args, const std::string& language) {
  try {
    const bool fortran = language == "FORTRAN 77";
    if (fortran || language == "C" || language == "Java") {
      // A prototype cannot name two parameters alike: a parameter whose name
      // an earlier one has (a variable passed twice, size(A, 1) twice) is
      // left unnamed.
      std::vector<std::string> out, names;
      for (const ExtArg& a : args) {
        std::string text = fortran ? generateExtFunctionArgF77(a) : generateExtFunctionArg(a);
        std::string name;
        if (const auto* v = a.is<EXTARG>()) name = cname(v->componentRef);
        // This must build the name exactly as generateExtFunctionArg does, or a duplicate would
        // not be recognised at the end of the text.
        if (const auto* z = a.is<EXTARGSIZE>(); z && !fortran)
          name = cname(z->componentRef) + "_" + cIdentText(::Exp::printExpStr(z->exp));
        const std::string suffix = " " + name;
        // The name is cut only if it was used before and the text really ends in a space and that
        // name. For an input scalar x of type T passed twice, the parameters become "T x" and "T".
        // The size check ensures that some type text is left.
        if (!name.empty() && std::find(names.begin(), names.end(), name) != names.end() &&
            text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
          text.erase(text.size() - suffix.size());
        else if (!name.empty())
          names.push_back(name);
        out.push_back(std::move(text));
      }
      return out;
    }
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "-Codegen.generateExtFunctionArgs failed");
  fail();
}

}  // namespace Codegen
