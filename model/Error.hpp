// The table of the compiler's messages and the front through which modules
// report problems to the user.
//
// A reporting site names a message by its id constant and passes the texts
// that fill the template's "%s" places; the message is looked up here and
// queued in the error-message queue, which renders it later. An id without a
// row yields an internal-error text in the error buffer instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "model/Absyn.hpp"
#include "base/ErrorQueue.hpp"

namespace Error {

enum class MessageType : uint8_t { SYNTAX, GRAMMAR, TRANSLATION, SYMBOLIC, SIMULATION, SCRIPTING };
enum class Severity : uint8_t { ERROR, WARNING, NOTIFICATION };

using ErrorID = long;

// One row of the table: id, message type, severity and template.
struct Message {
  ErrorID id;
  MessageType messageType;
  Severity severity;
  std::string message;
  bool operator==(const Message&) const = default;
};

// The ids of the messages. 515 has two names; 102 and 109 have no row.
inline constexpr ErrorID SYNTAX_ERROR = 1;
inline constexpr ErrorID GRAMMATIC_ERROR = 2;
inline constexpr ErrorID LOOKUP_ERROR = 3;
inline constexpr ErrorID LOOKUP_ERROR_COMPNAME = 4;
inline constexpr ErrorID LOOKUP_VARIABLE_ERROR = 5;
inline constexpr ErrorID LOOKUP_BASECLASS_ERROR = 39;
inline constexpr ErrorID ASSIGN_CONSTANT_ERROR = 6;
inline constexpr ErrorID ASSIGN_PARAM_ERROR = 7;
inline constexpr ErrorID ASSIGN_READONLY_ERROR = 8;
inline constexpr ErrorID ASSIGN_TYPE_MISMATCH_ERROR = 9;
inline constexpr ErrorID IF_CONDITION_TYPE_ERROR = 10;
inline constexpr ErrorID FOR_EXPRESSION_TYPE_ERROR = 11;
inline constexpr ErrorID WHILE_CONDITION_TYPE_ERROR = 13;
inline constexpr ErrorID WHEN_CONDITION_TYPE_ERROR = 12;
inline constexpr ErrorID END_ILLEGAL_USE_ERROR = 14;
inline constexpr ErrorID DIVISION_BY_ZERO = 15;
inline constexpr ErrorID MODULO_BY_ZERO = 16;
inline constexpr ErrorID REM_ARG_ZERO = 17;
inline constexpr ErrorID SCRIPT_READ_SIM_RES_ERROR = 18;
inline constexpr ErrorID SCRIPT_READ_SIM_RES_SIZE_ERROR = 19;
inline constexpr ErrorID LOAD_MODEL_ERROR = 20;
inline constexpr ErrorID WRITING_FILE_ERROR = 21;
inline constexpr ErrorID SIMULATOR_BUILD_ERROR = 22;
inline constexpr ErrorID DIMENSION_NOT_KNOWN = 23;
inline constexpr ErrorID UNBOUND_VALUE = 24;
inline constexpr ErrorID NEGATIVE_SQRT = 25;
inline constexpr ErrorID NO_CONSTANT_BINDING = 26;
inline constexpr ErrorID TYPE_NOT_FROM_PREDEFINED = 27;
inline constexpr ErrorID EQUATION_IN_RECORD = 28;
inline constexpr ErrorID EQUATION_IN_CONNECTOR = 29;
inline constexpr ErrorID UNKNOWN_EXTERNAL_LANGUAGE = 30;
inline constexpr ErrorID DIFFERENT_NO_EQUATION_IF_BRANCHES = 31;
inline constexpr ErrorID UNSUPPORTED_LANGUAGE_FEATURE = 35;
inline constexpr ErrorID UNDERDET_EQN_SYSTEM = 32;
inline constexpr ErrorID OVERDET_EQN_SYSTEM = 33;
inline constexpr ErrorID STRUCT_SINGULAR_SYSTEM = 34;
inline constexpr ErrorID STRUCT_SINGULAR_SYSTEM_CONNECTORS = 116;
inline constexpr ErrorID NON_EXISTING_DERIVATIVE = 36;
inline constexpr ErrorID NO_CLASSES_LOADED = 37;
inline constexpr ErrorID INST_PARTIAL_CLASS = 38;
inline constexpr ErrorID REDECLARE_CLASS_AS_VAR = 40;
inline constexpr ErrorID REDECLARE_NON_REPLACEABLE = 41;
inline constexpr ErrorID COMPONENT_INPUT_OUTPUT_MISMATCH = 42;
inline constexpr ErrorID ARRAY_DIMENSION_MISMATCH = 43;
inline constexpr ErrorID ARRAY_DIMENSION_INTEGER = 44;
inline constexpr ErrorID EQUATION_TYPE_MISMATCH_ERROR = 45;
inline constexpr ErrorID INST_ARRAY_EQ_UNKNOWN_SIZE = 46;
inline constexpr ErrorID TUPLE_ASSIGN_FUNCALL_ONLY = 47;
inline constexpr ErrorID INVALID_CONNECTOR_TYPE = 48;
inline constexpr ErrorID CONNECT_TWO_INPUTS = 49;
inline constexpr ErrorID CONNECT_TWO_OUTPUTS = 50;
inline constexpr ErrorID CONNECT_FLOW_TO_NONFLOW = 51;
inline constexpr ErrorID CONNECT_INCOMPATIBLE_TYPES = 117;
inline constexpr ErrorID CONNECT_OUTER_OUTER = 118;
inline constexpr ErrorID CONNECTOR_ARRAY_NONCONSTANT = 119;
inline constexpr ErrorID CONNECTOR_ARRAY_DIFFERENT = 120;
inline constexpr ErrorID MODIFIER_NON_ARRAY_TYPE_WARNING = 121;
inline constexpr ErrorID INVALID_CONNECTOR_VARIABLE = 52;
inline constexpr ErrorID TYPE_ERROR = 53;
inline constexpr ErrorID MODIFY_PROTECTED = 54;
inline constexpr ErrorID INVALID_TUPLE_CONTENT = 55;
inline constexpr ErrorID IMPORT_PACKAGES_ONLY = 56;
inline constexpr ErrorID IMPORT_SEVERAL_NAMES = 57;
inline constexpr ErrorID LOOKUP_TYPE_FOUND_COMP = 58;
inline constexpr ErrorID LOOKUP_ENCAPSULATED_RESTRICTION_VIOLATION = 59;
inline constexpr ErrorID REFERENCE_PROTECTED = 60;
inline constexpr ErrorID ILLEGAL_SLICE_MOD = 61;
inline constexpr ErrorID ILLEGAL_MODIFICATION = 62;
inline constexpr ErrorID INTERNAL_ERROR = 63;
inline constexpr ErrorID TYPE_MISMATCH_ARRAY_EXP = 64;
inline constexpr ErrorID TYPE_MISMATCH_MATRIX_EXP = 65;
inline constexpr ErrorID MATRIX_EXP_ROW_SIZE = 66;
inline constexpr ErrorID OPERAND_BUILTIN_TYPE = 67;
inline constexpr ErrorID WRONG_TYPE_OR_NO_OF_ARGS = 68;
inline constexpr ErrorID DIFFERENT_DIM_SIZE_IN_ARGUMENTS = 69;
inline constexpr ErrorID DER_APPLIED_TO_CONST = 70;
inline constexpr ErrorID ARGUMENT_MUST_BE_INTEGER_OR_REAL = 71;
inline constexpr ErrorID ARGUMENT_MUST_BE_INTEGER = 72;
inline constexpr ErrorID ARGUMENT_MUST_BE_DISCRETE_VAR = 73;
inline constexpr ErrorID TYPE_MUST_BE_SIMPLE = 74;
inline constexpr ErrorID ARGUMENT_MUST_BE_VARIABLE = 75;
inline constexpr ErrorID NO_MATCHING_FUNCTION_FOUND = 76;
inline constexpr ErrorID NO_MATCHING_FUNCTION_FOUND_NO_CANDIDATE = 77;
inline constexpr ErrorID FUNCTION_COMPS_MUST_HAVE_DIRECTION = 78;
inline constexpr ErrorID FUNCTION_SLOT_ALLREADY_FILLED = 79;
inline constexpr ErrorID NO_SUCH_ARGUMENT = 80;
inline constexpr ErrorID CONSTANT_OR_PARAM_WITH_NONCONST_BINDING = 81;
inline constexpr ErrorID SUBSCRIPT_NOT_INT_OR_INT_ARRAY = 82;
inline constexpr ErrorID TYPE_MISMATCH_IF_EXP = 83;
inline constexpr ErrorID UNRESOLVABLE_TYPE = 84;
inline constexpr ErrorID INCOMPATIBLE_TYPES = 85;
inline constexpr ErrorID ERROR_OPENING_FILE = 86;
inline constexpr ErrorID INHERIT_BASIC_WITH_COMPS = 87;
inline constexpr ErrorID MODIFIER_TYPE_MISMATCH_ERROR = 88;
inline constexpr ErrorID MODIFIER_DECLARATION_TYPE_MISMATCH_ERROR = 97;
inline constexpr ErrorID ERROR_FLATTENING = 89;
inline constexpr ErrorID NOT_ARRAY_TYPE_IN_FOR_STATEMENT = 93;
inline constexpr ErrorID BREAK_OUT_OF_LOOP = 94;
inline constexpr ErrorID DUPLICATE_ELEMENTS_NOT_IDENTICAL = 90;
inline constexpr ErrorID PACKAGE_VARIABLE_NOT_CONSTANT = 91;
inline constexpr ErrorID RECURSIVE_DEFINITION = 92;
inline constexpr ErrorID UNBOUND_PARAMETER_WARNING = 500;
inline constexpr ErrorID BUILTIN_FUNCTION_SUM_HAS_SCALAR_PARAMETER = 501;
inline constexpr ErrorID BUILTIN_FUNCTION_PRODUCT_HAS_SCALAR_PARAMETER = 502;
inline constexpr ErrorID INDEX_REDUCTION_NOTIFICATION = 1000;
inline constexpr ErrorID SELECTED_STATE_DUE_TO_START_NOTIFICATION = 1001;
inline constexpr ErrorID DIFFERENT_VARIABLES_SOLVED_IN_ELSEWHEN = 95;
inline constexpr ErrorID ASSERT_CONSTANT_FALSE_ERROR = 98;
inline constexpr ErrorID SETTING_FIXED_ATTRIBUTE = 503;
inline constexpr ErrorID PROPAGATE_START_VALUE = 504;
inline constexpr ErrorID SEMI_SUPPORTED_FUNCTION = 505;
inline constexpr ErrorID GENERIC_TRANSLATION_ERROR = 96;
inline constexpr ErrorID ARRAY_INDEX_OUT_OF_BOUNDS = 99;
inline constexpr ErrorID SELF_REFERENCE_EQUATION = 101;
inline constexpr ErrorID DUPLICATE_MODIFICATIONS = 103;
inline constexpr ErrorID COMPONENT_CONDITION_VARIABILITY = 100;
inline constexpr ErrorID ILLEGAL_SUBSCRIPT = 104;
inline constexpr ErrorID ASSERT_FAILED = 106;
inline constexpr ErrorID ILLEGAL_EQUATION_TYPE = 105;
inline constexpr ErrorID FAILED_TO_EVALUATE_FUNCTION = 506;
inline constexpr ErrorID OVERDET_INITIAL_EQN_SYSTEM = 507;
inline constexpr ErrorID FINAL_OVERRIDE = 508;
inline constexpr ErrorID WARNING_IMPORT_PACKAGES_ONLY = 107;
inline constexpr ErrorID WARNING_RELATION_ON_REAL = 509;
inline constexpr ErrorID ERROR_BUILTIN_DELAY = 510;
inline constexpr ErrorID When_With_IF = 511;
inline constexpr ErrorID OUTER_MODIFICATION = 512;
inline constexpr ErrorID REDUNDANT_GUESS = 513;
inline constexpr ErrorID SELECTED_STATES = 515;
inline constexpr ErrorID UNUSED_MODIFIER = 515;
inline constexpr ErrorID MISSING_INNER_PREFIX = 108;
inline constexpr ErrorID DERIVATIVE_NON_REAL = 514;
inline constexpr ErrorID IMPLICIT_ITERATOR_NOT_FOUND_IN_LOOP_BODY = 110;
inline constexpr ErrorID INCOMPATIBLE_TYPES_FUNC = 520;
inline constexpr ErrorID MULTIPLE_MODIFIER = 516;
inline constexpr ErrorID STRUCT_SINGULAR_SYSTEM_INITIALIZATION = 111;
inline constexpr ErrorID CIRCULAR_EQUATION = 112;
inline constexpr ErrorID INCONSISTENT_UNITS = 517;
inline constexpr ErrorID CONSISTENT_UNITS = 518;
inline constexpr ErrorID INCOMPLETE_UNITS = 519;
inline constexpr ErrorID IF_EQUATION_NO_ELSE = 113;
inline constexpr ErrorID IF_EQUATION_UNBALANCED = 114;
inline constexpr ErrorID LINSPACE_ILLEGAL_SIZE_ARG = 115;
inline constexpr ErrorID INTERACTIVE_ASSIGN = 5000;
inline constexpr ErrorID MATCH_SHADOWING = 5001;
inline constexpr ErrorID META_POLYMORPHIC = 5002;
inline constexpr ErrorID META_FUNCTION_TYPE_NO_PARTIAL_PREFIX = 5003;
// A pattern of a match that cannot be tested: of another type than the value
// it matches, or naming a constructor that gives no test.
inline constexpr ErrorID META_PATTERN_TYPE_MISMATCH = 5004;
inline constexpr ErrorID META_PATTERN_UNTESTABLE = 5005;
// A uniontype with more records than a value's constructor index can tell.
inline constexpr ErrorID META_UNIONTYPE_TOO_MANY_RECORDS = 5006;
// A record pattern's named argument that is no field of the record.
inline constexpr ErrorID META_PATTERN_NO_SUCH_FIELD = 5007;
// A script's assert that failed inside a loop or if body, whose reply the
// body would drop; and a call statement there, which is not run.
inline constexpr ErrorID SCRIPT_ASSERT_FAILED = 5020;
inline constexpr ErrorID SCRIPT_CALL_STATEMENT = 5021;
// An editor command in such a body, which is taken only as a statement of
// its own at the top level; and an assignment to an element of a script
// variable, which a script does not take.
inline constexpr ErrorID SCRIPT_EDITOR_COMMAND_IN_BODY = 5025;
inline constexpr ErrorID SCRIPT_ELEMENT_ASSIGNMENT = 5026;
// An editor command that refused its edit: what was left as it was, and why.
inline constexpr ErrorID EDIT_REFUSED = 5030;
// A save that would overwrite a file changed on disk since the session read
// it, whose classes the session changed too: nothing is written.
inline constexpr ErrorID SAVE_REFUSED = 5035;
// A save that would write a file holding a class a library load kept with
// part of its text skipped by a syntax error: nothing is written.
inline constexpr ErrorID SAVE_NOT_LOADED_WHOLE = 5036;
// A save of a class of a package kept in a folder that was given another
// file of that folder than its own: nothing is written.
inline constexpr ErrorID SAVE_OTHER_FOLDER_FILE = 5037;
// A saveTotalModel whose total program would hold a class a library load
// kept with part of its text skipped: nothing is written.
inline constexpr ErrorID SAVE_TOTAL_NOT_LOADED_WHOLE = 5038;
// A save that would write the class retyped in the session over a file of a
// package folder that did not parse at all when loaded: nothing is written.
inline constexpr ErrorID SAVE_UNPARSED_FILE = 5039;
// The same over a file of a package folder that parsed in part when loaded
// (the class retyped in place of the classes read from it).
inline constexpr ErrorID SAVE_PARTLY_PARSED_FILE = 5040;
// A save of a package kept in a folder, whose class retyped in the session
// over a file that did not parse at all or parsed in part was deleted or
// renamed since: the file would have to go, and its text with it.
inline constexpr ErrorID SAVE_UNLOADED_TEXT_OF_GONE_CLASS = 5041;
// Match code refused: a case with another number of patterns than the match
// has inputs, a match that is not the whole right side of an assignment, and
// a case equation whose sides differ in type.
inline constexpr ErrorID META_CASE_PATTERN_COUNT = 5022;
inline constexpr ErrorID META_MATCH_NOT_ASSIGNED = 5023;
inline constexpr ErrorID META_CASE_EQUATION_TYPES = 5024;
inline constexpr ErrorID CLASS_NAME_VARIABLE = 102;
inline constexpr ErrorID CONNECT_STREAM_TO_NONSTREAM = 109;
inline constexpr ErrorID WHEN_IN_FUNCTION = 521;
inline constexpr ErrorID DUPLICATE_COMPONENT_DECLARATION = 522;
inline constexpr ErrorID RETURN_OUTSIDE_FUNCTION = 523;
inline constexpr ErrorID BREAK_OUTSIDE_LOOP = 524;
inline constexpr ErrorID CONNECT_IN_WHEN = 525;
inline constexpr ErrorID CONNECT_IN_VARYING_IF = 526;
inline constexpr ErrorID INTEGER_OVERFLOW = 527;
inline constexpr ErrorID NEGATIVE_SIZE = 528;
inline constexpr ErrorID CROSS_ARGUMENTS = 529;
inline constexpr ErrorID RANGE_STEP_ZERO = 530;
inline constexpr ErrorID RANGE_TOO_LARGE = 531;
// An Integer power with a negative exponent where an Integer is wanted, in an
// interpreted call: no Integer value (but for the bases 1 and -1), and none
// at all for the base 0.
inline constexpr ErrorID INTEGER_NEGATIVE_POWER = 532;
inline constexpr ErrorID INTEGER_ZERO_NEGATIVE_POWER = 533;
// An interpreted function call given up: too deeply nested, or too long.
inline constexpr ErrorID EVALUATION_TOO_DEEP = 570;
inline constexpr ErrorID EVALUATION_TOO_LONG = 571;
// Two variables made one by an alias equation, each with its own fixed start.
inline constexpr ErrorID ALIAS_FIXED_START_CONFLICT = 580;
// A sample() whose start or interval varies: its events cannot be planned.
inline constexpr ErrorID SAMPLE_NOT_PARAMETER = 585;
// A call that needs compiled code, with no installation to build it with.
inline constexpr ErrorID INSTALLATION_VARIABLE_NOT_SET = 586;
// A call that needs compiled code, for a function whose code cannot be
// generated (a kind of value generated code does not hold).
inline constexpr ErrorID FUNCTION_CODE_NOT_GENERATED = 587;
// The simulation program ended with an error: its reason.
inline constexpr ErrorID SIMULATION_RUN_ERROR = 590;
// A simulation or build asked for no output interval.
inline constexpr ErrorID SIMULATION_INTERVALS_TOO_FEW = 591;
// A file name prefix that a build's commands (the build script, the
// makefile's recipe) could not take as a plain file name.
inline constexpr ErrorID FILE_PREFIX_REFUSED = 592;
// A file name prefix whose files a build or translation could not write
// where it says, or would write over a file of the user's: the reason.
inline constexpr ErrorID FILE_PREFIX_NOT_WRITABLE = 593;
// reinit of a variable that is no state (der() is not applied to it).
inline constexpr ErrorID REINIT_NOT_STATE = 596;
// val with no result of a simulation to read: the variable and why.
inline constexpr ErrorID VAL_NO_RESULT = 597;
// val past the last row of a run that stopped on its way: where and why it
// stopped, the variable and the time.
inline constexpr ErrorID VAL_PAST_STOP = 598;
// A named argument of simulate, buildModel or translateModel that was
// ignored: the argument and why.
inline constexpr ErrorID COMMAND_ARGUMENT_IGNORED = 599;
// Simulation settings the initial-values file cannot hold as asked: the
// times asked, what the file would hold, and the resolutions at that size.
inline constexpr ErrorID SIMULATION_SETTINGS_INEXACT = 600;

// A connection of a signal that an expandable connector does not declare:
// such connectors are taken as they are declared, nothing added to them.
inline constexpr ErrorID EXPANDABLE_CONNECTOR_SIGNAL = 605;
// A call of a record class given by a short definition (record R5 = R(...)),
// which has no constructor: the class.
inline constexpr ErrorID SHORT_RECORD_NO_CONSTRUCTOR = 601;
// reinit of a parameter or a constant: the reference and its variability.
inline constexpr ErrorID REINIT_NOT_VARIABLE = 602;
// A derivative der(x) given to a plot command, which takes variables: the
// derivative, thrice (where plotAll and val read it).
inline constexpr ErrorID DER_NOT_PLOT_VARIABLE = 620;
// val of a run that stopped before it wrote a row: why it stopped, the
// variable and the time.
inline constexpr ErrorID VAL_NO_ROWS = 621;

// A declaration whose open size only its binding gives, bound to a call of
// a function whose output is sized by the call's arguments: the
// declaration's variability and name, the output and the function.
inline constexpr ErrorID SIZE_FROM_CALL_ARGUMENTS = 628;
// A result file that val or a plot command could not read: the reader's
// reason (no data set of a name, the file damaged).
inline constexpr ErrorID RESULT_FILE_NOT_READ = 640;
// A plot whose image the plot viewer cannot write: its folder and why.
inline constexpr ErrorID PLOT_IMAGE_NOT_WRITTEN = 641;
// A plot of plot2 or plotParametric2 whose plot file has no folder to go
// in: the folder and why.
inline constexpr ErrorID PLOT_FILE_NOT_WRITTEN = 642;

// The rows in table order. Ids repeat: lookup takes the first row.
const std::vector<Message>& errorMessages();

// Runs once, then initialises the modules Error uses (emptying the queue).
void initModule();

// Queues the message id with its tokens; an id without a row appends an
// internal-error text to the error buffer instead. Never fails.
void addMessage(ErrorID id, const std::vector<std::string>& tokens);

// Watches an attempt for the message that a constant has no value
// (NO_CONSTANT_BINDING): when the attempt fails after giving it, a message
// that the failure is all it would say restates that cause and is left out.
class NoValueWatch {
public:
  NoValueWatch();
  // Whether the message was queued since the watch began and still is.
  bool causeGiven() const;

private:
  ErrorQueue::QueueMark mark_;
};
// A cause of failure met inside an attempt whose messages are dropped (a
// lookup that instantiates a package to search it): kept past the attempt,
// so that the refusal the attempt ends in can name it. The latest cause
// kept wins.
void keepCause(ErrorID id, const std::vector<std::string>& tokens);
// A mark of the causes kept so far.
long keptCauseMark();
// Queues the cause kept since the mark, if there is one, and forgets it;
// whether there was one (none is held, or the one held is older).
bool addCauseKeptSince(long mark);
// Whether a cause was kept since the mark and is still held.
bool keptCauseSince(long mark);

// As addMessage, with the source position attached.
void addSourceMessage(ErrorID id, const std::vector<std::string>& tokens, const Absyn::Info& info);
// Sets the current component that later messages carry (name and position);
// no position clears the position.
void updateCurrentComponent(const std::string& name, const std::optional<Absyn::Info>& info);

void clearMessages();
// All messages in full form, newest first, in braces; empties the queue.
std::string getMessagesStr();
// All messages in short form, one line each, oldest first; empties the queue.
std::string printMessagesStr();
std::string printErrorsNoWarning();
long getNumMessages();
long getNumErrorMessages();

// Not implemented by design: fixed texts whatever the argument.
std::string getMessagesStrType(MessageType type);
std::string getMessagesStrSeverity(Severity severity);
std::vector<std::string> printMessagesStrLst();
std::vector<std::string> printMessagesStrLstType(MessageType type);
std::vector<std::string> printMessagesStrLstSeverity(Severity severity);

// (message type, severity, template) of the first row with the id; fails
// when there is none.
std::tuple<MessageType, Severity, std::string> lookupMessage(ErrorID id);
std::tuple<MessageType, Severity, std::string> lookupMessage2(const std::vector<Message>& table,
                                                              ErrorID id);

// Messages of attempts that a later case replaced. The queue keeps them, for
// the report of a translation that fails after all; a translation that
// succeeds drops them before it judges what is left, since they say nothing
// of the model.
// Notes the messages as said by an attempt that a later case replaced.
void markReplaced(const std::vector<ErrorQueue::ErrorMessage>& messages);
// The queued messages of the newest checkpoint, which goes, less one copy of
// each noted as replaced (the notes they used go too); the rest are queued
// again in their order.
void dropReplacedSinceCheckpoint();
// Forgets every note (the start of a translation, tests).
void forgetReplaced();
// Rolls back to the newest checkpoint, which goes, but keeps the messages
// that are faults of the model whichever way it is evaluated (an Integer
// overflow, a range that never ends or does not fit in memory, an evaluation
// given up at its limits): an attempt that gives up on a value cannot take
// them back. The messages named in alsoKept stay as well.
void rollBackKeepingFaults(const std::vector<ErrorID>& alsoKept = {});

// "Error", "Warning", "Notification".
std::string severityStr(Severity severity);
// The constructor's name: "SYNTAX", "GRAMMAR", ...
std::string messageTypeStr(MessageType type);

}  // namespace Error
