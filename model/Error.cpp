/*
 * Turns error ids into queued messages: a table gives each id a kind, a severity and a text with
 * %s places, and the add functions look the row up and pass it with the caller's tokens to
 * ErrorQueue, which holds the messages. Around that sit helpers for attempts that are tried and
 * given up. One set takes back what an attempt queued since the queue's checkpoint, wholly or by
 * id; another counts messages of replaced attempts so that later copies are dropped; a third keeps
 * one cause aside until a caller asks for it. These counts and the kept cause are process-wide
 * state, separate from the queue.
 */
#include "model/Error.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "util/Util.hpp"

namespace Error {

namespace {
// Set by the first initModule call and not reset here, so the start-up work runs at most once in a
// process.
bool initialised = false;

// Reports an id that has no row in the table. It writes to the PrintBuffer and not to the queue,
// because a queued message needs the kind, severity and text that the lookup has just failed to
// find.
void reportUndefined(ErrorID id) {
  // The line is put together from three appends; for an id of 9999 it reads "#Internal error,
  // error message with id 9999 not defined.", with the line end in the last piece.
  PrintBuffer::appendError("#Internal error, error message with id ");
  PrintBuffer::appendError(intString(id));
  PrintBuffer::appendError(" not defined.\n");
}
}  // namespace

// The single source of kind, severity and text for an id. Callers choose only the id and the
// tokens, so one wording that is an error in one place and a warning in another needs two ids:
// IMPORT_PACKAGES_ONLY and WARNING_IMPORT_PACKAGES_ONLY share their text and differ in severity.
const std::vector<Message>& errorMessages() {
  // Built on the first call and kept for the rest of the run. Rows are found by id, not by
  // position, so their order matters only where an id stands twice: the first row is the one used.
  // The callers of an id must agree with its text on the number and order of the %s places:
  // LOOKUP_ERROR takes two tokens, first the class, then the scope, while
  // CONNECT_INCOMPATIBLE_TYPES takes six. A text that is just "%s", as for GRAMMATIC_ERROR, leaves
  // the whole wording to the caller.
  static const std::vector<Message> table = {
    {SYNTAX_ERROR, MessageType::SYNTAX, Severity::ERROR, "Syntax error near: %s"},
    {GRAMMATIC_ERROR, MessageType::GRAMMAR, Severity::ERROR, "%s"},
    {LOOKUP_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Class %s not found in scope %s."},
    {LOOKUP_ERROR_COMPNAME, MessageType::TRANSLATION, Severity::ERROR, "Class %s not found in scope %s while instantiating %s."},
    {LOOKUP_VARIABLE_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Variable %s not found in scope %s"},
    {LOOKUP_BASECLASS_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Base class %s not found in scope %s"},
    {ASSIGN_CONSTANT_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Trying to assign to constant component in %s := %s"},
    {ASSIGN_PARAM_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Trying to assign to parameter component in %s := %s"},
    {ASSIGN_READONLY_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Trying to assign to readonly component in %s := %s"},
    {ASSIGN_TYPE_MISMATCH_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Type mismatch in assignment in %s := %s of %s := %s"},
    {IF_CONDITION_TYPE_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Type error in conditional ( %s). Expected Boolean, got %s."},
    {FOR_EXPRESSION_TYPE_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Type error in for expression (%s). Expected array got %s."},
    {WHILE_CONDITION_TYPE_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Type error in while conditional (%s). Expected Boolean got %s."},
    {WHEN_CONDITION_TYPE_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Type error in when conditional (%s). Expected Boolean scalar or vector, got %s."},
    {END_ILLEGAL_USE_ERROR, MessageType::TRANSLATION, Severity::ERROR, "'end' can not be used outside array subscripts."},
    {DIVISION_BY_ZERO, MessageType::TRANSLATION, Severity::ERROR, "Division by zero in %s / %s"},
    {MODULO_BY_ZERO, MessageType::TRANSLATION, Severity::ERROR, "Modulo by zero in mod(%s,%s)"},
    {REM_ARG_ZERO, MessageType::TRANSLATION, Severity::ERROR, "Second argument in rem is zero in rem(%s,%s)"},
    {SCRIPT_READ_SIM_RES_ERROR, MessageType::SCRIPTING, Severity::ERROR, "Error reading simulation result."},
    {SCRIPT_READ_SIM_RES_SIZE_ERROR, MessageType::SCRIPTING, Severity::ERROR, "Error reading simulation result size"},
    {LOAD_MODEL_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Class %s not found"},
    {WRITING_FILE_ERROR, MessageType::SCRIPTING, Severity::ERROR, "Error writing to file %s."},
    {SIMULATOR_BUILD_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Error building simulator. Buildlog: %s"},
    {DIMENSION_NOT_KNOWN, MessageType::TRANSLATION, Severity::ERROR, "Dimensions must be parameter or constant expression (in %s)."},
    {UNBOUND_VALUE, MessageType::TRANSLATION, Severity::ERROR, "Variable %s has no value."},
    {NEGATIVE_SQRT, MessageType::TRANSLATION, Severity::ERROR, "Negative value as argument to sqrt."},
    {NO_CONSTANT_BINDING, MessageType::TRANSLATION, Severity::ERROR, "No constant value for variable %s in scope %s."},
    {TYPE_NOT_FROM_PREDEFINED, MessageType::TRANSLATION, Severity::ERROR, "In class %s, class restriction 'type' can only be derived from predefined types."},
    {EQUATION_IN_RECORD, MessageType::TRANSLATION, Severity::ERROR, "In class %s, equations not allowed in records"},
    {EQUATION_IN_CONNECTOR, MessageType::TRANSLATION, Severity::ERROR, "In class %s, equations not allowed in connectors"},
    {UNKNOWN_EXTERNAL_LANGUAGE, MessageType::TRANSLATION, Severity::ERROR, "Unknown external language %s in external function declaration"},
    {DIFFERENT_NO_EQUATION_IF_BRANCHES, MessageType::TRANSLATION, Severity::ERROR, "Different number of equations in the branches of the if equation: %s"},
    {UNSUPPORTED_LANGUAGE_FEATURE, MessageType::TRANSLATION, Severity::ERROR, "The language feature %s is not supported. Suggested workaround: %s"},
    {UNDERDET_EQN_SYSTEM, MessageType::SYMBOLIC, Severity::ERROR, "Too few equations, underdetermined system. The model has %s equation(s) and %s variable(s)"},
    {OVERDET_EQN_SYSTEM, MessageType::SYMBOLIC, Severity::ERROR, "Too many equations, overdetermined system. The model has %s equation(s) and %s variable(s)"},
    {STRUCT_SINGULAR_SYSTEM, MessageType::SYMBOLIC, Severity::ERROR, "Model is structurally singular, error found sorting equations %s for variables %s"},
    {STRUCT_SINGULAR_SYSTEM_CONNECTORS, MessageType::SYMBOLIC, Severity::ERROR, "Model is structurally singular, the following connectors are not connected from the outside: %s"},
    {NON_EXISTING_DERIVATIVE, MessageType::SYMBOLIC, Severity::ERROR, "Derivative of expression %s is non-existent"},
    {NO_CLASSES_LOADED, MessageType::TRANSLATION, Severity::ERROR, "No classes are loaded."},
    {INST_PARTIAL_CLASS, MessageType::TRANSLATION, Severity::ERROR, "Illegal to instantiate partial class %s"},
    {REDECLARE_CLASS_AS_VAR, MessageType::TRANSLATION, Severity::ERROR, "Trying to redeclare the class %s as a variable"},
    {REDECLARE_NON_REPLACEABLE, MessageType::TRANSLATION, Severity::ERROR, "Trying to redeclare class %s but class not declared as repleacable"},
    {COMPONENT_INPUT_OUTPUT_MISMATCH, MessageType::TRANSLATION, Severity::ERROR, "Component declared as %s when having the variable %s declared as input"},
    {ARRAY_DIMENSION_MISMATCH, MessageType::TRANSLATION, Severity::ERROR, "Array dimension mismatch, expression %s has type %s, expected array dimensions [%s]"},
    {ARRAY_DIMENSION_INTEGER, MessageType::TRANSLATION, Severity::ERROR, "Array dimension must be integer expression in %s which has type %s"},
    {EQUATION_TYPE_MISMATCH_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Type mismatch in equation %s of type %s"},
    {INST_ARRAY_EQ_UNKNOWN_SIZE, MessageType::TRANSLATION, Severity::ERROR, "Array equation has unknown size in %s"},
    {TUPLE_ASSIGN_FUNCALL_ONLY, MessageType::TRANSLATION, Severity::ERROR, "Tuple assignment only allowed when rhs is function call (in %s)"},
    {INVALID_CONNECTOR_TYPE, MessageType::TRANSLATION, Severity::ERROR, "Cannot connect objects of type %s, not a connector."},
    {CONNECT_TWO_INPUTS, MessageType::TRANSLATION, Severity::ERROR, "Cannot connect two input variables while connecting %s to %s unless one of them is inside and the other outside connector."},
    {CONNECT_TWO_OUTPUTS, MessageType::TRANSLATION, Severity::ERROR, "Cannot connect two output variables while connecting %s to %s unless one of them is inside and the other outside connector."},
    {CONNECT_FLOW_TO_NONFLOW, MessageType::TRANSLATION, Severity::ERROR, "Cannot connect flow component %s to non-flow component %s"},
    {CONNECT_INCOMPATIBLE_TYPES, MessageType::TRANSLATION, Severity::ERROR, "Incompatible components in connect statement: connect(%s, %s)\n- %s has components %s\n- %s has components %s"},
    {CONNECT_OUTER_OUTER, MessageType::TRANSLATION, Severity::ERROR, "Illegal connecting two outer connectors in statement connect(%s, %s)"},
    {CONNECTOR_ARRAY_NONCONSTANT, MessageType::TRANSLATION, Severity::ERROR, "in statement %s, subscript %s is not a parameter or constant"},
    {CONNECTOR_ARRAY_DIFFERENT, MessageType::TRANSLATION, Severity::ERROR, "Unmatched dimension in equation connect(%s, %s)"},
    {MODIFIER_NON_ARRAY_TYPE_WARNING, MessageType::TRANSLATION, Severity::WARNING, "Non-array modification '%s' for array component, possibly due to missing 'each'.\n"},
    {INVALID_CONNECTOR_VARIABLE, MessageType::TRANSLATION, Severity::ERROR, "The type of variables %s (%s) are inconsistent in connect equations"},
    {TYPE_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Wrong type on %s, expected %s"},
    {MODIFY_PROTECTED, MessageType::TRANSLATION, Severity::ERROR, "Trying to modify protected element %s"},
    {INVALID_TUPLE_CONTENT, MessageType::TRANSLATION, Severity::ERROR, "Tuple %s  must contain component references only"},
    {IMPORT_PACKAGES_ONLY, MessageType::TRANSLATION, Severity::ERROR, "%s is not a package, imports is only allowed for packages."},
    {IMPORT_SEVERAL_NAMES, MessageType::TRANSLATION, Severity::ERROR, "%s found in several unqualified import statements."},
    {LOOKUP_TYPE_FOUND_COMP, MessageType::TRANSLATION, Severity::ERROR, "Found a component with same name when looking for type %s"},
    {LOOKUP_ENCAPSULATED_RESTRICTION_VIOLATION, MessageType::TRANSLATION, Severity::ERROR, "Lookup is restricted to encapsulated elements only, violated in %s"},
    {REFERENCE_PROTECTED, MessageType::TRANSLATION, Severity::ERROR, "Referencing protected element %s is not allowed"},
    {ILLEGAL_SLICE_MOD, MessageType::TRANSLATION, Severity::ERROR, "Illegal slice modification %s"},
    {ILLEGAL_MODIFICATION, MessageType::TRANSLATION, Severity::ERROR, "Illegal modification %s (of %s)"},
    {INTERNAL_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Internal error %s"},
    {TYPE_MISMATCH_ARRAY_EXP, MessageType::TRANSLATION, Severity::ERROR, "Type mismatch in array expression. %s is of type %s while the elements %s are of type %s"},
    {TYPE_MISMATCH_MATRIX_EXP, MessageType::TRANSLATION, Severity::ERROR, "Type mismatch in matrix rows. %s is a row of %s, the rest of the matrix is of type %s"},
    {MATRIX_EXP_ROW_SIZE, MessageType::TRANSLATION, Severity::ERROR, "Incompatible row length in matrix expression. %s is a row of size %s, the rest of the matrix rows are of size %s"},
    {OPERAND_BUILTIN_TYPE, MessageType::TRANSLATION, Severity::ERROR, "Operand of %s must be builtin-type in %s"},
    {WRONG_TYPE_OR_NO_OF_ARGS, MessageType::TRANSLATION, Severity::ERROR, "Wrong type or wrong number of arguments to %s"},
    {DIFFERENT_DIM_SIZE_IN_ARGUMENTS, MessageType::TRANSLATION, Severity::ERROR, "Different dimension sizes in arguments to %s"},
    {DER_APPLIED_TO_CONST, MessageType::TRANSLATION, Severity::ERROR, "der operator applied to constant expression der(%s)"},
    {ARGUMENT_MUST_BE_INTEGER_OR_REAL, MessageType::TRANSLATION, Severity::ERROR, "%s argument to %s must be Integer or Real expression"},
    {ARGUMENT_MUST_BE_INTEGER, MessageType::TRANSLATION, Severity::ERROR, "%s argument to %s must be Integer expression"},
    {ARGUMENT_MUST_BE_DISCRETE_VAR, MessageType::TRANSLATION, Severity::ERROR, "%s argument to %s must be discrete variable"},
    {TYPE_MUST_BE_SIMPLE, MessageType::TRANSLATION, Severity::ERROR, "Type in %s must be simple type"},
    {ARGUMENT_MUST_BE_VARIABLE, MessageType::TRANSLATION, Severity::ERROR, "%s argument to %s must be a variable"},
    {NO_MATCHING_FUNCTION_FOUND, MessageType::TRANSLATION, Severity::ERROR, "No matching function found for %s, candidates are %s"},
    {NO_MATCHING_FUNCTION_FOUND_NO_CANDIDATE, MessageType::TRANSLATION, Severity::ERROR, "No matching function found for %s"},
    {FUNCTION_COMPS_MUST_HAVE_DIRECTION, MessageType::TRANSLATION, Severity::ERROR, "Component %s in function is neither input nor output"},
    {FUNCTION_SLOT_ALLREADY_FILLED, MessageType::TRANSLATION, Severity::ERROR, "Slot %s allready filled"},
    {NO_SUCH_ARGUMENT, MessageType::TRANSLATION, Severity::ERROR, "No such argument %s"},
    {CONSTANT_OR_PARAM_WITH_NONCONST_BINDING, MessageType::TRANSLATION, Severity::ERROR, "%s is a constant or parameter with a non-constant initializer %s"},
    {SUBSCRIPT_NOT_INT_OR_INT_ARRAY, MessageType::TRANSLATION, Severity::ERROR, "Subscript is not an integer or integer array in %s which is of type %s"},
    {TYPE_MISMATCH_IF_EXP, MessageType::TRANSLATION, Severity::ERROR, "Type mismatch in if-expression, true branch: %s has type %s,  false branch: %s has type %s"},
    {UNRESOLVABLE_TYPE, MessageType::TRANSLATION, Severity::ERROR, "Cannot resolve type of expression %s"},
    {INCOMPATIBLE_TYPES, MessageType::TRANSLATION, Severity::ERROR, "Incompatible argument types to operation %s, left type: %s, right type: %s"},
    {ERROR_OPENING_FILE, MessageType::TRANSLATION, Severity::ERROR, "Error opening file %s"},
    {INHERIT_BASIC_WITH_COMPS, MessageType::TRANSLATION, Severity::ERROR, "Class %s inherits primary type but has components"},
    {MODIFIER_TYPE_MISMATCH_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Type mismatch in modifier, expected type %s, got modifier %s of type %s"},
    {MODIFIER_DECLARATION_TYPE_MISMATCH_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Type mismatch in modifier, declared type %s, got modifier %s of type %s"},
    {ERROR_FLATTENING, MessageType::TRANSLATION, Severity::ERROR, "Error occured while flattening model %s"},
    {NOT_ARRAY_TYPE_IN_FOR_STATEMENT, MessageType::TRANSLATION, Severity::ERROR, "Expression %s in for-statement must be an array type"},
    {BREAK_OUT_OF_LOOP, MessageType::GRAMMAR, Severity::WARNING, "A break statement not inside a loop"},
    {DUPLICATE_ELEMENTS_NOT_IDENTICAL, MessageType::TRANSLATION, Severity::ERROR, "Duplicate elements (due to inherited elements) not identical, first element is: %s, second element is: %s"},
    {PACKAGE_VARIABLE_NOT_CONSTANT, MessageType::TRANSLATION, Severity::ERROR, "Variable %s in package %s is not constant"},
    {RECURSIVE_DEFINITION, MessageType::TRANSLATION, Severity::ERROR, "Class %s has a recursive definition, i.e. contains an instance of itself"},
    {UNBOUND_PARAMETER_WARNING, MessageType::TRANSLATION, Severity::WARNING, "Parameter %s has no value, and is fixed during initialization (fixed=true)"},
    {BUILTIN_FUNCTION_SUM_HAS_SCALAR_PARAMETER, MessageType::TRANSLATION, Severity::WARNING, "Function \"sum\" has scalar as argument in sum(%s)"},
    {BUILTIN_FUNCTION_PRODUCT_HAS_SCALAR_PARAMETER, MessageType::TRANSLATION, Severity::WARNING, "Function \"product\" has scalar as argument in sum(%s)"},
    {INDEX_REDUCTION_NOTIFICATION, MessageType::SYMBOLIC, Severity::NOTIFICATION, "Differentiated equation %s to %s for index reduction"},
    {SELECTED_STATE_DUE_TO_START_NOTIFICATION, MessageType::SYMBOLIC, Severity::NOTIFICATION, "Selecting %s as state since it has a start value and a potential state variable (appearing inside der()) was found in the same scope without start value."},
    {DIFFERENT_VARIABLES_SOLVED_IN_ELSEWHEN, MessageType::SYMBOLIC, Severity::ERROR, "The same variables must me solved in elsewhen clause as in the when clause"},
    {ASSERT_CONSTANT_FALSE_ERROR, MessageType::SYMBOLIC, Severity::ERROR, "assert triggered during translation: %s"},
    {SETTING_FIXED_ATTRIBUTE, MessageType::TRANSLATION, Severity::WARNING, "Using overdeterimed solver for initialization. Setting fixed=false to the following variables: %s"},
    {PROPAGATE_START_VALUE, MessageType::TRANSLATION, Severity::WARNING, "Failed to propagate the start value from variable dummy state %s to state %s. Provide a start value for the selected state instead"},
    {SEMI_SUPPORTED_FUNCTION, MessageType::TRANSLATION, Severity::WARNING, "Using non-standardized function %s. For full conformance with language specification please use appropriate function in e.g. Modelica.Math"},
    {GENERIC_TRANSLATION_ERROR, MessageType::TRANSLATION, Severity::ERROR, "Error, %s"},
    {ARRAY_INDEX_OUT_OF_BOUNDS, MessageType::TRANSLATION, Severity::ERROR, "Index out of bounds. Adressing position: %s, while array length is: %s"},
    {SELF_REFERENCE_EQUATION, MessageType::TRANSLATION, Severity::WARNING, "Circular reference with variable \"%s\""},
    {DUPLICATE_MODIFICATIONS, MessageType::TRANSLATION, Severity::ERROR, "Duplicate modifications in %s"},
    {COMPONENT_CONDITION_VARIABILITY, MessageType::TRANSLATION, Severity::ERROR, "Component condition must be parameter or constant expression (in %s)."},
    {DUPLICATE_MODIFICATIONS, MessageType::TRANSLATION, Severity::ERROR, "Duplicate modifications in %s"},
    {ILLEGAL_SUBSCRIPT, MessageType::TRANSLATION, Severity::ERROR, "Illegal subscript %s for dimensions %s"},
    {ASSERT_FAILED, MessageType::TRANSLATION, Severity::ERROR, "Assert failed in function, message: %s "},
    {ILLEGAL_EQUATION_TYPE, MessageType::TRANSLATION, Severity::ERROR, "Illegal type in equation %s, only builtin types (Real, String, Integer, Boolean or enumeration) or record type allowed in equation."},
    {FAILED_TO_EVALUATE_FUNCTION, MessageType::TRANSLATION, Severity::ERROR, "Failed to evaluate function: %s"},
    {OVERDET_INITIAL_EQN_SYSTEM, MessageType::SYMBOLIC, Severity::WARNING, "Overdeterimed initial equation system, using solver for overdetermined systems."},
    {FINAL_OVERRIDE, MessageType::TRANSLATION, Severity::ERROR, "trying to override final variable in class: %s"},
    {WARNING_IMPORT_PACKAGES_ONLY, MessageType::TRANSLATION, Severity::WARNING, "%s is not a package, imports is only allowed for packages."},
    {WARNING_RELATION_ON_REAL, MessageType::TRANSLATION, Severity::WARNING, "In %s, %s on Reals is only allowed inside functions."},
    {ERROR_BUILTIN_DELAY, MessageType::TRANSLATION, Severity::ERROR, "Builtin function delay(expr,delayTime,delayMax*) failed: %s"},
    {When_With_IF, MessageType::TRANSLATION, Severity::ERROR, "When equations using if-statements on form 'if a then b=c else b = d' not implemented yet, use 'b=if a then c else d' as work around\n%s"},
    {OUTER_MODIFICATION, MessageType::TRANSLATION, Severity::ERROR, "Modification on outer element: %s"},
    {REDUNDANT_GUESS, MessageType::TRANSLATION, Severity::WARNING, "Start value is assigned for variable: %s, but not used since %s"},
    {UNUSED_MODIFIER, MessageType::TRANSLATION, Severity::ERROR, "In modifier %s"},
    {MISSING_INNER_PREFIX, MessageType::TRANSLATION, Severity::ERROR, "No corresponding 'inner' declaration found for component %s declared as '%s'."},
    {DERIVATIVE_NON_REAL, MessageType::TRANSLATION, Severity::ERROR, "Illegal derivative. der(%s) where %s is of type %s, which is not a subtype of Real"},
    {DERIVATIVE_NON_REAL, MessageType::TRANSLATION, Severity::ERROR, "Illegal derivative. der(%s) where %s is of type %s, which is not a subtype of Real"},
    {IMPLICIT_ITERATOR_NOT_FOUND_IN_LOOP_BODY, MessageType::TRANSLATION, Severity::ERROR, "Identificator %s of implicit for iterator must be present as array subscript in the loop body."},
    {INCOMPATIBLE_TYPES_FUNC, MessageType::SYMBOLIC, Severity::ERROR, "While deriving %s to %s, types of inputs: %s and type of %s: %s did not match"},
    {MULTIPLE_MODIFIER, MessageType::TRANSLATION, Severity::ERROR, "Multiple modifers in same scope for element %s, %s"},
    {STRUCT_SINGULAR_SYSTEM_INITIALIZATION, MessageType::TRANSLATION, Severity::ERROR, "The initialization problem of model is structurally singular, error found sorting equations %s for variables %s"},
    {CIRCULAR_EQUATION, MessageType::TRANSLATION, Severity::ERROR, " Equation : '%s'  has circular references for variable %s."},
    {SELECTED_STATES, MessageType::TRANSLATION, Severity::NOTIFICATION, "The following variables are selected as states: %s"},
    {INCONSISTENT_UNITS, MessageType::TRANSLATION, Severity::WARNING, "The system of units is inconsistent in term %s with the units %s and %s respectively."},
    {CONSISTENT_UNITS, MessageType::TRANSLATION, Severity::NOTIFICATION, "The system of units is consistent."},
    {INCOMPLETE_UNITS, MessageType::TRANSLATION, Severity::NOTIFICATION, "The system of units is incomplete. Please provide unit information to the model by e.g. using types from the SIunits package."},
    {IF_EQUATION_NO_ELSE, MessageType::TRANSLATION, Severity::ERROR, "In equation %s. If-equation with conditions that are not parameter expressions must have an else branch, in equation."},
    {IF_EQUATION_UNBALANCED, MessageType::TRANSLATION, Severity::ERROR, "In equation %s. If-equation with conditions that are not parameter expressions must have the same number of equations in each branch, equation count is %s for each respective branch."},
    {LINSPACE_ILLEGAL_SIZE_ARG, MessageType::TRANSLATION, Severity::ERROR, "In expression %s, third argument to linspace must be >= 2"},
    {INTERACTIVE_ASSIGN, MessageType::SCRIPTING, Severity::ERROR, "Interactive assignment of %s failed for expression %s."},
    {MATCH_SHADOWING, MessageType::TRANSLATION, Severity::ERROR, " Local variable '%s' shadows input or result variables in a {match,matchcontinue} expression."},
    {META_POLYMORPHIC, MessageType::TRANSLATION, Severity::ERROR, " %s uses invalid subtypeof syntax. Only subtypeof Any is supported."},
    {META_FUNCTION_TYPE_NO_PARTIAL_PREFIX, MessageType::TRANSLATION, Severity::ERROR, "%s is used as a function reference, but doesn't specify the partial prefix."},
    {META_PATTERN_TYPE_MISMATCH, MessageType::TRANSLATION, Severity::ERROR, "The pattern %s cannot match a value of type %s."},
    {META_PATTERN_UNTESTABLE, MessageType::TRANSLATION, Severity::ERROR, "The pattern %s cannot be tested: its constructor is no record of a uniontype or record."},
    {META_UNIONTYPE_TOO_MANY_RECORDS, MessageType::TRANSLATION, Severity::ERROR, "The uniontype %s has %s records; a uniontype can have at most %s."},
    {META_PATTERN_NO_SUCH_FIELD, MessageType::TRANSLATION, Severity::ERROR, "The pattern %s names the field %s, which the record %s does not have."},
    {SCRIPT_ASSERT_FAILED, MessageType::SCRIPTING, Severity::ERROR, "%s"},
    {SCRIPT_CALL_STATEMENT, MessageType::SCRIPTING, Severity::ERROR, "A call statement in %s body is not evaluated: %s assign its result (r := %s(...))"},
    {SCRIPT_EDITOR_COMMAND_IN_BODY, MessageType::SCRIPTING, Severity::ERROR, "The editor command %s in %s body is not evaluated: %s an editor command is taken only as a statement of its own at the top level of a script, not inside a loop or an if, and gives no result to assign; write a sweep over a parameter as one such statement and one simulate per value (setParameterValue(M, k, 0.5); simulate(M); setParameterValue(M, k, 2.0); simulate(M);)"},
    {SCRIPT_ELEMENT_ASSIGNMENT, MessageType::SCRIPTING, Severity::ERROR, "The assignment %s is not evaluated: a script assigns whole variables, not an element of one; build the array whole (%s := {2.0*i for i in 1:3}) or append to it (%s := cat(1, %s, {v}), starting from %s := fill(0.0, 0))"},
    {EDIT_REFUSED, MessageType::SCRIPTING, Severity::ERROR, "%s was not changed: %s."},
    {SAVE_REFUSED, MessageType::SCRIPTING, Severity::ERROR, "Nothing was saved: the file %s was changed on disk since it was loaded, and the session changed its classes."},
    {SAVE_NOT_LOADED_WHOLE, MessageType::SCRIPTING, Severity::ERROR, "Nothing was saved: the file %s holds the class %s, which was not loaded whole (a syntax error in %s at line %s skipped part of its text); writing it would lose that text. Mend the file and load it again."},
    {SAVE_OTHER_FOLDER_FILE, MessageType::SCRIPTING, Severity::ERROR, "Nothing was saved: the class %s was given the file %s, another file of the folder of its package; a class of a package kept in a folder is kept in the file named after it (%s) or in the package's package.mo, which a new session reads it from."},
    {SAVE_TOTAL_NOT_LOADED_WHOLE, MessageType::SCRIPTING, Severity::ERROR, "Nothing was saved: the total program of %s would hold the class %s, which was not loaded whole (a syntax error in %s at line %s skipped part of its text); writing it would lose that text. Mend the file and load it again."},
    {SAVE_UNPARSED_FILE, MessageType::SCRIPTING, Severity::ERROR, "Nothing was saved: the file %s holds text that was never loaded (a syntax error at line %s left the whole file out), and the class %s retyped in the session would replace it. Mend the file and load it again, or save the class with saveModel to a file you name."},
    {SAVE_PARTLY_PARSED_FILE, MessageType::SCRIPTING, Severity::ERROR, "Nothing was saved: the file %s holds text that was never loaded (a syntax error at line %s skipped part of it), and the class %s retyped in the session would replace it. Mend the file and load it again, or save the class with saveModel to a file you name."},
    {SAVE_UNLOADED_TEXT_OF_GONE_CLASS, MessageType::SCRIPTING, Severity::ERROR, "Nothing was saved: the file %s holds text that was never loaded (a syntax error at line %s %s), and the class %s retyped in the session was deleted or renamed since: removing the file would lose that text, and keeping it would bring the class back. Mend the file and load it again."},
    {META_CASE_PATTERN_COUNT, MessageType::TRANSLATION, Severity::ERROR, "The case has %s for %s inputs: %s"},
    {META_MATCH_NOT_ASSIGNED, MessageType::TRANSLATION, Severity::ERROR, "A %s expression can only be the whole right side of an assignment, not a part of %s"},
    {META_CASE_EQUATION_TYPES, MessageType::TRANSLATION, Severity::ERROR, "The equation %s of a case equates a value of type %s with one of type %s"},
    {WHEN_IN_FUNCTION, MessageType::TRANSLATION, Severity::ERROR, "In class %s, when statements not allowed in functions"},
    {DUPLICATE_COMPONENT_DECLARATION, MessageType::TRANSLATION, Severity::ERROR, "Component %s is declared more than once in one class."},
    {RETURN_OUTSIDE_FUNCTION, MessageType::TRANSLATION, Severity::ERROR, "In class %s, return statements not allowed outside functions"},
    {BREAK_OUTSIDE_LOOP, MessageType::TRANSLATION, Severity::ERROR, "In class %s, break statements not allowed outside loops"},
    {CONNECT_IN_WHEN, MessageType::TRANSLATION, Severity::ERROR, "In class %s, connect(%s, %s) is not allowed inside a when-equation"},
    {CONNECT_IN_VARYING_IF, MessageType::TRANSLATION, Severity::ERROR, "In class %s, connect(%s, %s) is not allowed inside an if-equation whose condition is not a parameter expression"},
    {INTEGER_OVERFLOW, MessageType::TRANSLATION, Severity::ERROR, "Integer overflow in %s: the result leaves the Integer range"},
    {NEGATIVE_SIZE, MessageType::TRANSLATION, Severity::ERROR, "Negative size %s in %s"},
    {CROSS_ARGUMENTS, MessageType::TRANSLATION, Severity::ERROR, "The arguments of %s must be two vectors of 3 numbers, got %s and %s"},
    {RANGE_STEP_ZERO, MessageType::TRANSLATION, Severity::ERROR, "The range %s has step zero and never reaches its end"},
    {RANGE_TOO_LARGE, MessageType::TRANSLATION, Severity::ERROR, "The range %s has more elements than memory can hold"},
    {INTEGER_NEGATIVE_POWER, MessageType::TRANSLATION, Severity::ERROR, "Integer power with a negative exponent"},
    {INTEGER_ZERO_NEGATIVE_POWER, MessageType::TRANSLATION, Severity::ERROR, "Integer division by zero"},
    {EVALUATION_TOO_DEEP, MessageType::TRANSLATION, Severity::WARNING, "The evaluation of %s was given up: more than %s nested function calls"},
    {EVALUATION_TOO_LONG, MessageType::TRANSLATION, Severity::WARNING, "The evaluation of %s was given up: more than %s calls and loop passes"},
    {ALIAS_FIXED_START_CONFLICT, MessageType::SYMBOLIC, Severity::ERROR, "The alias variables %s and %s have different fixed start values %s and %s"},
    {SAMPLE_NOT_PARAMETER, MessageType::TRANSLATION, Severity::ERROR, "The start and the interval of %s must be parameter expressions"},
    {INSTALLATION_VARIABLE_NOT_SET, MessageType::SCRIPTING, Severity::ERROR, "Environment variable %s not set: the call of %s needs compiled code and cannot be evaluated"},
    {FUNCTION_CODE_NOT_GENERATED, MessageType::SCRIPTING, Severity::ERROR, "No code can be generated for the function %s or a function it calls: its call cannot be evaluated"},
    {SIMULATION_RUN_ERROR, MessageType::SIMULATION, Severity::ERROR, "The simulation stopped: %s"},
    {SIMULATION_INTERVALS_TOO_FEW, MessageType::SCRIPTING, Severity::ERROR, "The number of output intervals is %s: numberOfIntervals must be at least 1"},
    {FILE_PREFIX_REFUSED, MessageType::SCRIPTING, Severity::ERROR, "The file name prefix \"%s\" is refused: a prefix that names the files of a build holds only letters, digits, \"_\", \".\", \"+\", \"-\" and \"/\" between folder names, and does not start with \"-\""},
    {FILE_PREFIX_NOT_WRITABLE, MessageType::SCRIPTING, Severity::ERROR, "The file name prefix \"%s\" is refused: %s"},
    {REINIT_NOT_STATE, MessageType::TRANSLATION, Severity::ERROR, "The first argument of reinit must be a state (a variable der() is applied to): %s is not one"},
    {VAL_NO_RESULT, MessageType::SCRIPTING, Severity::ERROR, "No result of a simulation to read for val(%s): %s"},
    {VAL_PAST_STOP, MessageType::SCRIPTING, Severity::ERROR, "The last simulate stopped on its way (%s): its rows end at time %s and hold no value of %s at time %s"},
    {COMMAND_ARGUMENT_IGNORED, MessageType::SCRIPTING, Severity::WARNING, "%s"},
    {SIMULATION_SETTINGS_INEXACT, MessageType::SCRIPTING, Severity::ERROR, "The simulation settings cannot be written as asked: startTime = %s and stopTime = %s (a run of length %s) are written with 15 significant digits as %s and %s, a run of length %s; near %s the file resolves %s and the doubles %s, so this run cannot be made: choose times nearer 0 or a longer run"},
    {EXPANDABLE_CONNECTOR_SIGNAL, MessageType::TRANSLATION, Severity::ERROR, "%s is an expandable connector, which zub does not elaborate: %s is not one of its declared components, and a connection adds none (in %s); declare it in the connector's class"},
    {SHORT_RECORD_NO_CONSTRUCTOR, MessageType::TRANSLATION, Severity::ERROR, "%s is a short record definition, which has no constructor (declare the record in full, or use a component)"},
    {REINIT_NOT_VARIABLE, MessageType::TRANSLATION, Severity::ERROR, "First argument to reinit must be a variable: %s is a %s"},
    {DER_NOT_PLOT_VARIABLE, MessageType::SCRIPTING, Severity::ERROR, "%s is not a variable of the model: plot and plotParametric take variables; plotAll() draws the column %s, and val(%s, t) reads it"},
    {VAL_NO_ROWS, MessageType::SCRIPTING, Severity::ERROR, "The last simulate stopped on its way (%s): it holds no rows, and no value of %s at time %s"},
    {SIZE_FROM_CALL_ARGUMENTS, MessageType::TRANSLATION, Severity::ERROR, "The %s %s takes its size from the output %s of the function %s, whose size depends on the call's arguments; zub does not carry such a size into a declaration, so a class that declares or inherits it cannot be built"},
    {RESULT_FILE_NOT_READ, MessageType::SCRIPTING, Severity::ERROR, "%s"},
    {PLOT_IMAGE_NOT_WRITTEN, MessageType::SCRIPTING, Severity::ERROR, "The plot was not drawn: the plot viewer cannot write its image in %s (%s)"},
    {PLOT_FILE_NOT_WRITTEN, MessageType::SCRIPTING, Severity::ERROR, "The plot was not drawn: its plot file cannot be written in %s (%s)"},
  };
  // A reference to the static table, so a lookup copies one row's text at most and not the whole
  // table; the reference stays good after the call.
  return table;
}

// Brings up the modules this one leans on, Util, ErrorQueue and Absyn, in that order. Calling it
// again does nothing, so several modules can each ask for it in their own start-up.
void initModule() {
  if (initialised) return;
  // Set before the calls below and not after them, so that a call coming back here from one of
  // them returns at once instead of recursing without end. It also means that a start-up that
  // fails halfway is not run again by the next call.
  initialised = true;
  Util::initModule();
  ErrorQueue::initModule();
  Absyn::initModule();
}

// Searches the given table from the front and returns the first row with this id, without the id
// itself, which the caller already has. The table is a parameter, so the search does not depend on
// errorMessages(). An empty table, or one without the id, ends in a Failure.
std::tuple<MessageType, Severity, std::string> lookupMessage2(const std::vector<Message>& table,
                                                              ErrorID id) {
  // A linear scan is enough because it runs once for each message added, not once for each token
  // or expression handled.
  for (const Message& m : table)
    if (m.id == id) return {m.messageType, m.severity, m.message};
  // Leaves the function by throwing the Failure that addMessage and addSourceMessage catch, which
  // is why no return follows. A caller that uses the lookup directly must be ready for it too.
  fail();
}

// The same search over the built-in table; an id without a row fails here as well, with nothing
// reported. The reporting is left to the add functions.
std::tuple<MessageType, Severity, std::string> lookupMessage(ErrorID id) {
  return lookupMessage2(errorMessages(), id);
}

// Queues a message that has no place in a source file. The %s places are still unfilled when the
// text is passed on, with the tokens beside it: LOOKUP_ERROR with the tokens A and B reaches the
// queue as the id, "TRANSLATION", "Error", "Class %s not found in scope %s." and the two tokens.
// An unknown id is reported in the PrintBuffer and queues nothing, and the caller is not told.
void addMessage(ErrorID id, const std::vector<std::string>& tokens) {
  // Declared outside the try block so that the row outlives it, which lets the block hold the
  // lookup and nothing else.
  std::tuple<MessageType, Severity, std::string> row;
  // Only the lookup is guarded. If the ErrorQueue call further down stood in here as well, a
  // Failure out of it would be taken for an undefined id and reported as one.
  try {
    row = lookupMessage(id);
  } catch (const Failure&) {
    reportUndefined(id);
    // Without this return the code below would queue the default-made row, an empty text under the
    // first values of the two enums.
    return;
  }
  // The three names refer into row and are no copies, so row has to live until the queue call is
  // done.
  const auto& [type, severity, message] = row;
  // The queue takes kind and severity as words, not as enum values, so both are translated here;
  // the words come from messageTypeStr and severityStr.
  ErrorQueue::addMessage(id, messageTypeStr(type), severityStr(severity), message, tokens);
}

namespace {
// The full forms of the replaced attempts' messages, with how many copies.
std::unordered_map<std::string, long>& replacedMessages() {
  // Maps a full message text to the number of copies still to be dropped. Entries are made by
  // markReplaced, counted down by dropReplacedSinceCheckpoint and erased on reaching zero, so a
  // stored count is at least 1 between calls.
  static std::unordered_map<std::string, long> table;
  return table;
}
}  // namespace

// Remembers the messages of an attempt that another one replaces, so that
// dropReplacedSinceCheckpoint can drop the same messages when they turn up again. The key is the
// full form of the message, so two messages count as the same only when those forms agree to the
// letter. The messages passed in are only read, and the queue is not touched.
void markReplaced(const std::vector<ErrorQueue::ErrorMessage>& messages) {
  // The index operator makes a missing entry with the count 0, which the increment turns into 1; a
  // text marked twice ends at 2.
  for (const ErrorQueue::ErrorMessage& m : messages) ++replacedMessages()[m.getFullMessage()];
}

// Goes through the messages queued since the checkpoint and drops as many copies of each text as
// markReplaced counted. The drop is by number and not by text alone: with a text marked twice and
// queued three times, the first two are dropped, the entry is erased, and the third is kept as a
// message in its own right. Messages queued before the checkpoint are not looked at.
void dropReplacedSinceCheckpoint() {
  // The messages are taken out of the queue here, so the ones to be kept must be given back at the
  // end; a way out of this function that skipped putBack would lose them too.
  std::vector<ErrorQueue::ErrorMessage> queued = ErrorQueue::takeSinceCheckpoint();
  std::vector<ErrorQueue::ErrorMessage> kept;
  // Room for the case that nothing is dropped, so the loop never has to grow the vector.
  kept.reserve(queued.size());
  // Not a const reference, because a kept message is moved out of queued further down. The loop
  // runs from the front, so with more copies than marks it is the later copies that survive.
  for (ErrorQueue::ErrorMessage& m : queued) {
    // The full form is computed while the message is still whole; the move comes only after this,
    // on the path where it is kept.
    const auto it = replacedMessages().find(m.getFullMessage());
    if (it != replacedMessages().end() && it->second > 0) {
      // Each dropped copy uses up one mark. Erasing at zero is what makes the next copy of the
      // same text miss in the search and stay. The iterator is not used again after the erase, as
      // the loop goes straight on to the next message.
      if (--it->second == 0) replacedMessages().erase(it);
      continue;
    }
    // The message is moved because queued is thrown away at the end of the function; its emptied
    // element is not read again.
    kept.push_back(std::move(m));
  }
  // Runs even when nothing was dropped, since taking the messages has already removed them. The
  // survivors go back in the order in which they were taken.
  ErrorQueue::putBack(kept);
}

// Drops all counts that found no copy to match. Marks are not tied to one checkpoint, so a
// leftover count would go on to swallow a later message with the same text that belongs to other
// work.
void forgetReplaced() { replacedMessages().clear(); }

// Takes back what was queued since the checkpoint except for certain ids, so that giving up an
// attempt does not hide why a value could not be computed. Five ids are kept in every case:
// integer overflow, a range with step zero, a range too large, and evaluation given up for depth
// or for length. The caller can add more through alsoKept, and an empty list leaves just the five.
void rollBackKeepingFaults(const std::vector<ErrorID>& alsoKept) {
  // As in dropReplacedSinceCheckpoint, the messages are out of the queue from here on, and those
  // that survive the filter have to be put back.
  std::vector<ErrorQueue::ErrorMessage> taken = ErrorQueue::takeSinceCheckpoint();
  // The predicate is true for messages to remove, so each test below must fail to find its id for
  // the message to go. With LOOKUP_ERROR, INTEGER_OVERFLOW and TYPE_ERROR taken, and TYPE_ERROR in
  // alsoKept, only the first is removed. The other two keep their order.
  std::erase_if(taken, [&alsoKept](const ErrorQueue::ErrorMessage& m) {
    // The choice goes by id and not by severity: the two evaluation limits are warnings in the
    // table and are still kept, while an ordinary error such as LOOKUP_ERROR is removed. A new id
    // that must survive a rollback in every case needs its own test here.
    return m.id != INTEGER_OVERFLOW && m.id != RANGE_STEP_ZERO && m.id != RANGE_TOO_LARGE &&
           m.id != EVALUATION_TOO_DEEP && m.id != EVALUATION_TOO_LONG &&
           std::find(alsoKept.begin(), alsoKept.end(), m.id) == alsoKept.end();
  });
  // Gives back the filtered vector, which may be empty when no kept id was among the messages.
  ErrorQueue::putBack(taken);
}

namespace {

// One message set aside without being queued: its id and tokens, whether it is still waiting, and
// a counter that tells when it was kept. There is a single slot, so a newer cause takes the place
// of an older one.
struct KeptCause {
  // Counts the causes kept so far and only grows, so a value read earlier can be compared with it
  // at any later time. It numbers causes, not messages in the queue.
  long mark = 0;
  ErrorID id = 0;
  std::vector<std::string> tokens;
  // True from keepCause until addCauseKeptSince hands the cause on. It is separate from mark so
  // that using up a cause does not turn the counter back and upset marks that callers still hold.
  bool held = false;
};

// Access to the one slot. It is created on the first call and never destroyed, so the reference
// stays valid up to the end of the process, even while other static objects are being destroyed.
KeptCause& keptCause() {
  static KeptCause& k = *new KeptCause();
  return k;
}

}  // namespace

// Sets a cause aside for a caller that may or may not want to report it; nothing reaches the queue
// yet. Use it together with keptCauseMark: read the mark, run the attempt, then ask with that
// mark. Kept with the counter at 4, the cause gets number 5, so it is newer than a mark of 4 and
// not newer than a mark of 5.
void keepCause(ErrorID id, const std::vector<std::string>& tokens) {
  KeptCause& k = keptCause();
  // Raised on every call, even when an unused cause is overwritten, so that the newcomer counts as
  // newer than all marks read before it.
  ++k.mark;
  k.id = id;
  // The tokens are copied, since the cause may be reported long after the caller's vector is gone.
  k.tokens = tokens;
  k.held = true;
}

// Read this before the work whose cause is of interest; the value is the bound for keptCauseSince
// and addCauseKeptSince. It is 0 before any cause was kept.
long keptCauseMark() { return keptCause().mark; }

// Tells whether a cause kept after the mark is still waiting. It changes nothing, so it can be
// asked before deciding on addCauseKeptSince and gives the same answer until a cause is kept or
// handed on.
bool keptCauseSince(long mark) {
  const KeptCause& k = keptCause();
  // The comparison is strict because the mark is the number of the last cause kept before the work
  // began; with >= that old cause would pass as a new one.
  return k.held && k.mark > mark;
}

// Queues the waiting cause if it was kept after the mark, and does so once: a second call with the
// same mark returns false unless another cause was kept in between. A false result leaves the
// queue and the slot as they were, so the caller can add a message of its own instead.
bool addCauseKeptSince(long mark) {
  KeptCause& k = keptCause();
  // An older cause is left in the slot and not discarded, because an outer caller with a smaller
  // mark may still claim it. With cause 5 waiting, a mark of 5 gives false, and a later call with
  // a mark of 4 still reports it.
  if (!k.held || k.mark <= mark) return false;
  // Only the flag is cleared. The id and tokens stay in place, as the next line reads them, and
  // the counter keeps its value.
  k.held = false;
  // Goes through the normal lookup, so the cause gets the kind, severity and text of its row and
  // no source position.
  addMessage(k.id, k.tokens);
  return true;
}

// Notes where the queue ends at this moment. The watch must therefore be made before the work it
// is to observe, since what was queued earlier lies before the mark and does not count.
NoValueWatch::NoValueWatch() : mark_(ErrorQueue::queueEnd()) {}

// Asks the queue for a NO_CONSTANT_BINDING message from after the mark, which tells a caller that
// the lack of a value has already been explained. Other ids do not count. The messages stay
// queued, and the question can be put again as the work goes on.
bool NoValueWatch::causeGiven() const { return ErrorQueue::queuedSince(mark_, NO_CONSTANT_BINDING); }

// Works like addMessage, with the same handling of an unknown id, but also passes the file and the
// range of lines and columns that the message is about. The position comes from info alone; the
// current component set by updateCurrentComponent is not consulted here.
void addSourceMessage(ErrorID id, const std::vector<std::string>& tokens, const Absyn::Info& info) {
  std::tuple<MessageType, Severity, std::string> row;
  try {
    row = lookupMessage(id);
  } catch (const Failure&) {
    reportUndefined(id);
    return;
  }
  const auto& [type, severity, message] = row;
  // The four positions go in as start line, start column, end line, end column.
  // updateCurrentComponent below uses a different order, so its argument list cannot be copied
  // here: the values are all plain numbers, and a mix-up would still compile.
  ErrorQueue::addSourceMessage(id, messageTypeStr(type), severityStr(severity), info.lineNumberStart,
                               info.columnNumberStart, info.lineNumberEnd, info.columnNumberEnd,
                               info.isReadOnly, info.fileName, message, tokens);
}

// Tells the queue which component is being worked on and, where it is known, the place of its
// declaration. Nothing is queued by this call.
void updateCurrentComponent(const std::string& name, const std::optional<Absyn::Info>& info) {
  if (info) {
    // The order here is both lines first and then both columns: start line, end line, start
    // column, end column.
    ErrorQueue::updateCurrentComponent(name, info->isReadOnly, info->fileName, info->lineNumberStart,
                                       info->lineNumberEnd, info->columnNumberStart,
                                       info->columnNumberEnd);
    return;
  }
  // The call is made even without a position, so that the queue still learns the new name; -1
  // stands in for all four line and column numbers.
  ErrorQueue::updateCurrentComponent(name, false, "", -1, -1, -1, -1);
}

// Acts on the queue alone. The counts of replaced messages and the kept cause live in this module
// and outlast it; the former are cleared by forgetReplaced, and the latter goes when it is handed
// on or overwritten.
void clearMessages() { ErrorQueue::clearMessages(); }
std::string getMessagesStr() { return ErrorQueue::getMessagesStr(); }
std::string printMessagesStr() { return ErrorQueue::printMessagesStr(); }
std::string printErrorsNoWarning() { return ErrorQueue::printErrorsNoWarning(); }
long getNumMessages() { return ErrorQueue::getNumMessages(); }
long getNumErrorMessages() { return ErrorQueue::getNumErrorMessages(); }

std::string getMessagesStrType(MessageType) { return "not impl yet."; }
std::string getMessagesStrSeverity(Severity) { return "not impl yet."; }
std::vector<std::string> printMessagesStrLst() { return {"Not impl. yet"}; }
std::vector<std::string> printMessagesStrLstType(MessageType) { return {"Not impl. yet"}; }
std::vector<std::string> printMessagesStrLstSeverity(Severity) { return {"Not impl. yet"}; }

// The severity word handed to the queue with each message. The queue sees the word and not the
// enum value, so a changed spelling here changes the data it receives.
std::string severityStr(Severity severity) {
  switch (severity) {
    case Severity::ERROR:
      return "Error";
    case Severity::WARNING:
      return "Warning";
    case Severity::NOTIFICATION:
      return "Notification";
  }
  // Reached only by a value with no case above. The switch has no default, which lets a compiler
  // warn about an enumerator that was added and not handled; until then it would come out as
  // "Error", the gravest of the three words.
  return "Error";
}

// The kind of a message as a word, the counterpart of severityStr; both add functions pass the two
// results side by side, kind first.
std::string messageTypeStr(MessageType type) {
  switch (type) {
    case MessageType::SYNTAX:
      return "SYNTAX";
    case MessageType::GRAMMAR:
      return "GRAMMAR";
    case MessageType::TRANSLATION:
      return "TRANSLATION";
    case MessageType::SYMBOLIC:
      return "SYMBOLIC";
    case MessageType::SIMULATION:
      return "SIMULATION";
    case MessageType::SCRIPTING:
      return "SCRIPTING";
  }
  // As in severityStr, this covers a value without a case, here with "TRANSLATION", the kind that
  // most rows of the table carry.
  return "TRANSLATION";
}

}  // namespace Error
