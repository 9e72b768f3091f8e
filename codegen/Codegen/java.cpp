// The call of an external Java method through JNI: call mapping, class and
// method names, the method signature, the conversions of arguments and
// results between C values and Java values.
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "model/Types.hpp"
#include "frontend/Session.hpp"
#include "base/Builtin.hpp"
#include "platform/System.hpp"
#include "util/Debug.hpp"

namespace Codegen {

using namespace DAE;

namespace detail {

namespace {

// The three lists of one conversion.
struct Conv {
  // All three hold C text in order of execution: before runs ahead of the Java call, after follows
  // it, and decls declares the _java variables that both use.
  std::vector<std::string> before, after, decls;
};

// A dot cannot stand in a C identifier, so the helper variable for the field r.x is r_x_java. Text
// without dots comes back unchanged.
std::string dotsToUnderscores(std::string s) {
  for (char& c : s)
    if (c == '.') c = '_';
  return s;
}

// JNI keeps a local reference until the native method returns or the thread detaches, so repeated
// calls would pile references up if they were not deleted one by one.
std::string release(const std::string& v) { return "(*__env)->DeleteLocalRef(__env, " + v + ");"; }
const char* const check = "CHECK_FOR_JAVA_EXCEPTION(__env);";

bool isRecordType(const Types::Type& t) {
  const auto* c = t.kind.is<Types::T_COMPLEX>();
  return c && c->state.is<ClassInf::RECORD>();
}

// Conversion for the simple mapping, with Java primitives and String. An Integer x gives jint
// x_java; and x_java = x; and, for an output, x = x_java; afterwards. cname keeps its dots in the
// assignments, since it names the C value itself.
Conv simpleConv(const std::string& cname, const Types::Type& type, bool output) {
  const std::string j = dotsToUnderscores(cname) + "_java";
  const Types::TType& k = type.kind;
  Conv c;
  if (k.is<Types::T_INTEGER>() || k.is<Types::T_REAL>()) {
    c.before = {j + " = " + cname + ";"};
    if (output) c.after = {cname + " = " + j + ";"};
    c.decls = {std::string(k.is<Types::T_INTEGER>() ? "jint " : "jdouble ") + j + ";"};
  } else if (k.is<Types::T_STRING>()) {
    c.before = {j + " = (*__env)->NewStringUTF(__env," + cname + ");"};
    // The copy has to come before the release, as the string cannot be read once its reference is
    // gone.
    if (output) c.after.push_back(cname + " = copyJstring(__env, " + j + ");");
    c.after.push_back(release(j));
    c.decls = {"jstring " + j + ";"};
  } else if (k.is<Types::T_BOOL>()) {
    c.before = {j + " = (" + cname + " != 0 ? JNI_TRUE : JNI_FALSE);"};
    if (output) c.after = {cname + " = " + j + ";"};
    c.decls = {"jboolean " + j + ";"};
  } else {
    // Other types get a marker text, not a failure: genJavaCall builds the simple conversion of
    // the result under the full mapping too, where a record result must not stop it.
    c.before = c.after = c.decls = {"NOT_SIMPLE_TYPE"};
  }
  return c;
}

std::string elementFamily(const Types::Type& e, const char* integer, const char* real, const char* string,
                          const char* boolean) {
  if (e.kind.is<Types::T_INTEGER>()) return integer;
  if (e.kind.is<Types::T_REAL>()) return real;
  if (e.kind.is<Types::T_STRING>()) return string;
  if (e.kind.is<Types::T_BOOL>()) return boolean;
  fail();
}

Conv fullConv(const std::string& cname, const std::string& aname, const Types::Type& type, bool output);

// Each field is turned into a Java object, put in the map and released at once, all within before.
// For an output the same variable serves again in after: it takes the object found in the record,
// is read into the C field and is released.
Conv recordFields(const std::string& cname, const std::string& jname, bool output,
                  const std::vector<Types::Var>& fields) {
  try {
    Conv all;
    for (const Types::Var& f : fields) {
      if (f.protected_) continue;
      const std::string fc = cname + "." + cIdent(f.name);
      // This conversion is made with output false even for an output record, so its after list
      // holds nothing but releases and can run inside before.
      const Conv in = fullConv(fc, fc, f.type, false);
      // The variable name is cut out of the first declaration: for r.x, jobject r_x_java; becomes
      // r_x_java. This relies on fullConv putting the variable of the value itself first in decls,
      // ahead of a record's map and fields.
      const std::string fj = System::stringReplace(System::stringReplace(in.decls.at(0), "jobject ", ""), ";", "");
      all.before.insert(all.before.end(), in.before.begin(), in.before.end());
      all.before.push_back("AddObjectToJavaMap(__env, " + jname + "_temp_map, \"" + cStringText(f.name) + "\", " + fj +
                           ");");
      all.before.insert(all.before.end(), in.after.begin(), in.after.end());
      if (output) {
        all.after.push_back(fj + " = GetObjectFromJavaMap(__env, " + jname + ", \"" + cStringText(f.name) + "\");");
        // Only after is taken from this second conversion. Its before would build the object anew,
        // and its declarations would repeat the variables already declared by the first one.
        const Conv out = fullConv(fc, fc, f.type, true);
        all.after.insert(all.after.end(), out.after.begin(), out.after.end());
      }
      all.decls.insert(all.decls.end(), in.decls.begin(), in.decls.end());
    }
    return all;
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "javaExtRecordFields failed");
  fail();
}

// Conversion for the full mapping, where values travel as Java objects. cname names a scalar or a
// record, aname an array. An Integer input x gives x_java = NewJavaInteger(__env, x); while an
// output starts from 0 and is read back with x = GetJavaInteger(__env, x_java); after the call. A
// type without a case here ends in the trace message and a failure.
Conv fullConv(const std::string& cname, const std::string& aname, const Types::Type& type, bool output) {
  try {
    const Types::TType& k = type.kind;
    struct Scalar {
      const char *maker, *reader, *initial;
    };
    std::optional<Scalar> s;
    if (k.is<Types::T_INTEGER>()) s = Scalar{" = NewJavaInteger(__env, ", " = GetJavaInteger(__env, ", "0"};
    if (k.is<Types::T_REAL>()) s = Scalar{" = NewJavaDouble(__env, ", " = GetJavaDouble(__env, ", "0"};
    if (k.is<Types::T_STRING>()) s = Scalar{" = NewJavaString(__env, ", " = GetJavaString(__env, ", "NULL"};
    if (k.is<Types::T_BOOL>()) s = Scalar{" = NewJavaBoolean(__env, ", " = GetJavaBoolean(__env, ", "JNI_FALSE"};
    if (k.is<Types::T_UNIONTYPE>())
      s = Scalar{" = qvx_to_jobject(__env, ", " = jobject_to_qvx(__env, ", "qvx_mk_box1(2, NULL)"};
    if (s) {
      const std::string j = dotsToUnderscores(cname) + "_java";
      Conv c;
      c.before = {j + s->maker + (output ? std::string(s->initial) : cname) + ");"};
      if (output) c.after.push_back(cname + s->reader + j + ");");
      c.after.push_back(release(j));
      c.decls = {"jobject " + j + ";"};
      return c;
    }
    if (k.is<Types::T_ARRAY>()) {
      const Types::Type e = Types::flattenArrayType(type).first;
      const long n = Types::ndims(type);
      const std::string j = dotsToUnderscores(aname) + "_java";
      const std::string data = extArrayDataCall(aname, type);
      std::vector<std::string> sizes;
      try {
        const std::string sz = elementFamily(e, "size_of_dimension_integer_array(", "size_of_dimension_real_array(",
                                             "size_of_dimension_string_array(", "size_of_dimension_boolean_array(");
        // The sizes are C expressions evaluated at run time. For a Real array A with two
        // dimensions they are size_of_dimension_real_array(A,1) and
        // size_of_dimension_real_array(A,2); joined with * they give the element count, joined
        // with commas the shape.
        for (long d = 1; d <= n; ++d) sizes.push_back(sz + aname + "," + intString(d) + ")");
      } catch (const Failure&) {
        Debug::fprint("failtrace", "#-- generateArraySizeCallJava failed\n");
        throw;
      }
      const std::string count = join(sizes, "*");
      const std::string shape = join(sizes, ",");
      std::string ctor, acc;
      try {
        ctor = elementFamily(e, "NewFlatJavaIntegerArray", "NewFlatJavaDoubleArray", "NewFlatJavaStringArray",
                             "NewFlatJavaBooleanArray");
      } catch (const Failure&) {
        Debug::fprint("failtrace", "#-- generateJavaArrayConstructor failed\n");
        throw;
      }
      try {
        acc = elementFamily(e, "GetFlatJavaIntegerArray", "GetFlatJavaDoubleArray", "GetFlatJavaStringArray",
                            "GetFlatJavaBooleanArray");
      } catch (const Failure&) {
        Debug::fprint("failtrace", "#-- generateJavaArrayAccessor failed\n");
        throw;
      }
      Conv c;
      // The elements go over as one flat array, which is then given its dimensions. Unlike with
      // scalars, the C data is handed over for an output as well.
      c.before = {j + " = " + ctor + "(__env, " + data + "," + count + ");", check,
                  "MakeJavaMultiDimArray(__env, " + j + ", " + intString(n) + "," + shape + ");", check};
      if (output) {
        // The way back mirrors the way in: the array is made flat again before the accessor is
        // called with the same data and count.
        c.after.push_back("FlattenJavaMultiDimArray(__env, " + j + ");");
        c.after.push_back(acc + "(__env, " + j + "," + data + "," + count + ");");
      }
      c.after.push_back(release(j));
      c.decls = {"jobject " + j + ";"};
      return c;
    }
    if (isRecordType(type) && type.path) {
      const std::string j = dotsToUnderscores(cname) + "_java";
      // recordFields builds this same name from j and _temp_map by itself, so the two have to be
      // changed together.
      const std::string m = j + "_temp_map";
      const Conv fields = recordFields(cname, j, output, type.kind.as<Types::T_COMPLEX>().components);
      Conv c;
      // The field conversions in before read the C struct even for an output, so it is cleared
      // first; otherwise they would read uninitialised memory. Nested records are covered too, as
      // their own conversions clear nothing.
      if (output)
        c.before.push_back("memset(&" + cname + ", '\\0', sizeof(" + cname + ")); /* Initialize struct */");
      c.before.push_back(m + " = NewJavaMap(__env);");
      c.before.insert(c.before.end(), fields.before.begin(), fields.before.end());
      c.before.push_back(j + " = NewJavaRecord(__env,\"" + cStringText(Absyn::pathString(*type.path)) + "\",-1," + m +
                         ");");
      // The map only serves to build the record and is released right after. Once the call is
      // done, the fields are therefore fetched from the record itself.
      c.before.push_back(release(m));
      c.after = fields.after;
      c.after.push_back(release(j));
      c.decls = {"jobject " + j + ";", "jobject " + m + ";"};
      c.decls.insert(c.decls.end(), fields.decls.begin(), fields.decls.end());
      return c;
    }
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "#-- javaExtNewAndClean failed\n");
  fail();
}

// The name of an argument on the Java road; the running number counts the
// outputs, but an output array is reached through its own result field.
std::string argName(const ExtArg& arg, const ExtOutputs& outs) {
  if (const auto* v = arg.is<EXTARG>()) {
    const bool arr = Types::isArray(v->type);
    const bool str = Types::isString(v->type);
    std::string n;
    if (Types::isInputAttr(v->attributes) && !arr && !str)
      n = extLocalName(v->componentRef);
    else if (!arr && Types::isOutputAttr(v->attributes))
      n = extLocalName(v->componentRef);
    else if (arr)
      n = extArrayName(v->componentRef, v->attributes, outs);
    else
      n = compRefCstr(v->componentRef).first;
    return dotsToUnderscores(n);
  }
  if (const auto* e = arg.is<EXTARGEXP>()) return std::get<1>(generateExpression(e->exp, 1, funContext));
  Debug::fprint("failtrace", "#-- generate_ext_call_fcall_arg failed\n");
  fail();
}

// Gives the JNI descriptor of one argument or result. V stands for no result under both mappings;
// otherwise the simple one yields primitive letters or String, the full one wrapper classes.
std::string sigType(const ExtArg& arg, bool simple) {
  if (arg.is<NOEXTARG>()) return "V";
  const auto* v = arg.is<EXTARG>();
  const Types::TType* k = v ? &v->type.kind : nullptr;
  if (k && k->is<Types::T_INTEGER>()) return simple ? "I" : "Lorg/kestova/ModelicaInteger;";
  if (k && k->is<Types::T_REAL>()) return simple ? "D" : "Lorg/kestova/ModelicaReal;";
  if (k && k->is<Types::T_STRING>()) return simple ? "Ljava/lang/String;" : "Lorg/kestova/ModelicaString;";
  if (k && k->is<Types::T_BOOL>()) return simple ? "Z" : "Lorg/kestova/ModelicaBoolean;";
  if (simple) return "Lnot/a/simple/type;";
  if (k && (k->is<Types::T_ARRAY>() || k->is<Types::T_LIST>())) return "Lorg/kestova/ModelicaArray;";
  if (k && k->is<Types::T_METATUPLE>()) return "Lorg/kestova/ModelicaTuple;";
  if (k && k->is<Types::T_METAOPTION>()) return "Lorg/kestova/ModelicaOption;";
  if (k && k->is<Types::T_UNIONTYPE>()) return "Lorg/kestova/IModelicaRecord;";
  if (v && isRecordType(v->type)) return "Lorg/kestova/ModelicaRecord;";
  // signature compares against this exact text to print its warning, so both places must agree.
  return "Lorg/kestova/ModelicaObject;";
}

// Both descriptor lists are made under either mapping, so the warning of the
// full one shows under the simple one too.
std::string signature(const std::vector<ExtArg>& args, const ExtArg& ret, bool simple) {
  // An Integer and a Real argument with no result give (ID)V under the simple mapping; the full
  // one has the two wrapper class names between the parentheses.
  std::string full = "(", simp = "(";
  auto add = [&](const ExtArg& a, std::string& f, std::string& s) {
    const std::string t = sigType(a, false);
    if (t == "Lorg/kestova/ModelicaObject;")
      std::fputs("Warning: Codegen.argToJavaSigType: Unknown type - defaulting to ModelicaObject\n", stdout);
    f += t;
    s += sigType(a, true);
  };
  for (const ExtArg& a : args) add(a, full, simp);
  full += ")";
  simp += ")";
  add(ret, full, simp);
  return simple ? simp : full;
}

}  // namespace

// Only the string literal simple selects the simple mapping. A missing annotation or modification,
// a failed lookup or another value means the full one.
bool javaSimple(const ExternalDecl& decl) {
  if (decl.language != "Java" || !decl.annotation_) return false;
  try {
    const Absyn::Modification m =
        Session::getModificationValue(decl.annotation_->elementArgs, Absyn::CREF_IDENT{"JavaMapping", {}});
    if (m.expOption)
      if (const auto* s = m.expOption->is<Absyn::STRING>()) return s->value == "simple";
  } catch (const Failure&) {
  }
  return false;
}

// Variables are named after an argument, the result or a fixed word, so no numbered temporaries
// are declared here and t goes back as it came.
long genJavaCall(const ExternalDecl& decl, bool simple, const ExtOutputs& outs, Code& code, long t) {
  // Class and method from the external name.
  std::string name;
  // JNI wants slashes in class names. The external name 'a.b.C.run' loses its quotes and becomes
  // a/b/C/run, which splits at the last slash into the class a/b/C and the method run.
  for (char c : decl.name)
    if (c != '\'') name += c == '.' ? '/' : c;
  const size_t slash = name.rfind('/');
  const std::string cls = slash == std::string::npos ? "" : name.substr(0, slash);
  const std::string method = slash == std::string::npos ? name : name.substr(slash + 1);
  const ExtArg& ret = decl.returnArg;
  if (!ret.is<NOEXTARG>() && !ret.is<EXTARG>()) fail();
  std::vector<std::string> names;
  for (const ExtArg& a : decl.args) names.push_back(argName(a, outs));
  std::string argText;
  // These names must equal the variables made by simpleConv and fullConv. They do, since argName
  // has already replaced the dots and the same _java is appended.
  for (const std::string& n : names) argText += ", " + n + "_java";
  const std::string sig = signature(decl.args, ret, simple);
  std::vector<std::string> before, after, argDecls;
  for (size_t k = 0; k < decl.args.size(); ++k) {
    const auto* v = decl.args[k].is<EXTARG>();
    // The simple mapping passes plain values, which Java cannot change for the caller, so output
    // arguments are refused there. Arguments that are expressions are refused under both mappings.
    if (!v || (simple && Types::isOutputAttr(v->attributes))) {
      Debug::fprintln("failtrace", "- generateExtCallFcallJava2 failed");
      fail();
    }
    const Conv c = simple ? simpleConv(names[k], v->type, false)
                          : fullConv(names[k], extArrayName(v->componentRef, v->attributes, outs), v->type,
                                     Types::isOutputAttr(v->attributes));
    before.insert(before.end(), c.before.begin(), c.before.end());
    after.insert(after.end(), c.after.begin(), c.after.end());
    // Declarations of later arguments land ahead of earlier ones. This has no effect, as none of
    // them has an initialiser that refers to another.
    argDecls.insert(argDecls.begin(), c.decls.begin(), c.decls.end());
  }
  std::string callStmt;
  Conv result;
  if (const auto* r = ret.is<EXTARG>()) {
    if (Types::isArray(r->type)) fail();
    const std::string rn = argName(ret, outs);
    std::string fn = "CallStaticObjectMethod";
    if (simple) {
      if (r->type.kind.is<Types::T_INTEGER>()) fn = "CallStaticIntMethod";
      if (r->type.kind.is<Types::T_REAL>()) fn = "CallStaticDoubleMethod";
      if (r->type.kind.is<Types::T_BOOL>()) fn = "CallStaticBooleanMethod";
    }
    callStmt = rn + "_java = (*__env)->" + fn + "(__env, __cls, __mid" + argText + ");";
    // Both conversions are built under either mapping, so a result type that fullConv refuses
    // stops the generation even for the simple one. Arrays were refused above, which leaves the
    // second argument as mere filler.
    const Conv full = fullConv(rn, "/* Can't assign arrays... */", r->type, true);
    const Conv simp = simpleConv(rn, r->type, true);
    result = simple ? simp : full;
  } else {
    callStmt = "(*__env)->CallStaticVoidMethod(__env, __cls, __mid" + argText + ");";
  }
  code.decls.push_back("JNIEnv* __env = NULL;");
  code.decls.push_back("jclass __cls = NULL;");
  code.decls.push_back("jmethodID __mid = NULL;");
  code.decls.insert(code.decls.end(), argDecls.begin(), argDecls.end());
  // Only decls and after of the result are used: its value comes from the call, so there is
  // nothing to convert beforehand.
  if (ret.is<EXTARG>()) code.decls.insert(code.decls.end(), result.decls.begin(), result.decls.end());
  code.stmts.push_back("__env = getJavaEnv();");
  code.stmts.insert(code.stmts.end(), before.begin(), before.end());
  code.stmts.push_back("__cls = (*__env)->FindClass(__env, \"" + cStringText(cls) + "\");");
  // A failed lookup leaves an exception pending, and JNI permits few calls in that state, so each
  // step is checked before its value is used.
  code.stmts.push_back(check);
  code.stmts.push_back("__mid = (*__env)->GetStaticMethodID(__env, __cls, \"" + cStringText(method) + "\",\"" + sig + "\");");
  code.stmts.push_back(check);
  code.stmts.push_back(callStmt);
  code.stmts.push_back(check);
  if (ret.is<EXTARG>()) code.stmts.insert(code.stmts.end(), result.after.begin(), result.after.end());
  code.stmts.push_back("(*__env)->DeleteLocalRef(__env, __cls);");
  code.stmts.insert(code.stmts.end(), after.begin(), after.end());
  return t;
}

}  // namespace detail

}  // namespace Codegen
