// SPDX-License-Identifier: MIT
//
// The field check's compiler plugin: for every member of a record that the
// code of a translation unit reads or writes, what it does with it, from g++'s
// own tree of each function the unit defines (inline functions of headers and
// template instances included) and of each variable's initialiser. The
// findings go into the unit's object as a section the program never loads,
// `.wq_fields`: the compiler cache keeps them with the object, and the linker
// puts the sections of every object it links one after the other into the
// executable, where scripts/unwritten.py reads them. A build tool: never
// linked into the game.
//
// The section lists, function by function (and for each variable's
// initialiser), the members the code touches, with what it does to each: R
// read, W written (assigned, initialised with a value other than its default,
// changed by a call of another library's member that is not a mere accessor),
// A bound to a reference or pointer that may read or write it (a non-const
// reference parameter or variable, the object of a non-const member function
// of our own, an element of a std::array bound so), M named by a
// pointer to member (the records' codec tables), each with its count and one
// site. Each function is named by the symbols that hold its code, so that
// scripts/unwritten.py counts only what the executable keeps; the line format
// is given at Section below.
//
// What is not a write: a copy of a record by the compiler's own special
// members (they are skipped, with every defaulted function); the default
// member initialiser that the compiler copies into a constructor or an
// aggregate initialisation (the same expression, a default construction, a
// value-initialisation); the range-for's own binding of the range; a call of
// another library's member that only reaches into its object (begin, find,
// operator[] of a vector ...) or only takes out of it (erase, clear, reset
// ...); a forwarding reference, whose use shows where it is forwarded.

// g++'s plugin headers (the Debian package gcc-12-plugin-dev), on the include
// path the build gives; gcc-plugin.h comes first.
#include <gcc-plugin.h>
#include <plugin-version.h>

#include <tree.h>
#include <cp/cp-tree.h>
#include <diagnostic.h>
#include <output.h>
#include <stringpool.h>
#include <ggc.h>
#include <gtype-desc.h>
#include <attribs.h>

#include <limits.h>
#include <stdlib.h>

#include <map>
#include <set>
#include <string>
#include <vector>

int plugin_is_GPL_compatible;

namespace {

enum Flag { READ, WRITE, ADDRESS, MEMBER_POINTER, FLAG_COUNT };
const char FLAG_LETTERS[FLAG_COUNT] = {'R', 'W', 'A', 'M'};

// What one function (or one variable's initialiser) does with one member.
struct Seen {
  unsigned count[FLAG_COUNT] = {0, 0, 0, 0};
  location_t first = UNKNOWN_LOCATION;
};

// The members one function touches, in the order first met. FN is NULL_TREE
// for a variable's initialiser.
struct Group {
  tree fn = NULL_TREE;
  std::map<tree, Seen> seen;
  std::vector<tree> order;
};

std::vector<Group> groups;
// Every tree the groups hold, kept from the collector until the unit ends.
tree kept = NULL_TREE;
const ggc_root_tab kept_root[] = {{&kept, 1, sizeof(kept), &gt_ggc_mx_tree_node, &gt_pch_nx_tree_node},
                                  LAST_GGC_ROOT_TAB};

void keep(tree t) {
  kept = tree_cons(NULL_TREE, t, kept);
}

// The function being walked: a site with no location of its own takes its.
tree current_function = NULL_TREE;
Group* current_group = nullptr;
// FIELDCHECK_DEBUG in the environment: every site on standard error.
bool debugging = false;

std::string real_file(const char* file) {
  static std::map<std::string, std::string> known;
  auto it = known.find(file);
  if (it != known.end())
    return it->second;
  char buffer[PATH_MAX];
  std::string out = realpath(file, buffer) ? buffer : file;
  known.emplace(file, out);
  return out;
}

// Whether LOC lies in the system's own headers (the standard library, the
// libraries Debian installs, the compiler's built-ins). The compiler's own
// mark of a system header does not tell: the build's precompiled headers are
// read as system headers, the project's records with them.
bool system_location(location_t loc) {
  const char* file = LOCATION_FILE(loc);
  if (!file || !*file || *file == '<')
    return true;
  static std::map<std::string, bool> known;
  auto it = known.find(file);
  if (it != known.end())
    return it->second;
  std::string path = real_file(file);
  bool system = path.rfind("/usr/", 0) == 0 || path.rfind("/lib/", 0) == 0 || path.rfind("/opt/", 0) == 0;
  known.emplace(file, system);
  return system;
}

bool member_of_interest(tree field) {
  if (!field || TREE_CODE(field) != FIELD_DECL || !DECL_NAME(field) || DECL_ARTIFICIAL(field))
    return false;
  if (system_location(DECL_SOURCE_LOCATION(field)))
    return false;
  tree context = DECL_CONTEXT(field);
  if (!context || !CLASS_TYPE_P(context) || LAMBDA_TYPE_P(context))
    return false;
  return true;
}

void note(tree field, Flag flag, location_t where) {
  if (!member_of_interest(field) || !current_group)
    return;
  auto [it, fresh] = current_group->seen.try_emplace(field);
  if (fresh) {
    current_group->order.push_back(field);
    keep(field);
  }
  Seen& s = it->second;
  s.count[flag]++;
  if (debugging)
    fprintf(stderr, "fieldcheck: %c %s at %s:%d (in %s)\n", FLAG_LETTERS[flag], IDENTIFIER_POINTER(DECL_NAME(field)),
            where != UNKNOWN_LOCATION ? LOCATION_FILE(where) : "-", where != UNKNOWN_LOCATION ? LOCATION_LINE(where) : 0,
            current_function && DECL_NAME(current_function) ? IDENTIFIER_POINTER(DECL_NAME(current_function)) : "-");
  if (where == UNKNOWN_LOCATION && current_function)
    where = DECL_SOURCE_LOCATION(current_function);
  if (s.first == UNKNOWN_LOCATION)
    s.first = where;
}

location_t where_of(tree t, location_t fallback) {
  if (t && EXPR_P(t) && EXPR_HAS_LOCATION(t))
    return EXPR_LOCATION(t);
  return fallback;
}

// --- What a type and a function are ------------------------------------------

tree strip_conversions(tree t) {
  while (t && (CONVERT_EXPR_P(t) || TREE_CODE(t) == NON_LVALUE_EXPR || TREE_CODE(t) == VIEW_CONVERT_EXPR))
    t = TREE_OPERAND(t, 0);
  return t;
}

bool points_to_const(tree type) {
  if (!type || !(INDIRECT_TYPE_P(type)))
    return false;
  return CP_TYPE_CONST_P(TREE_TYPE(type));
}

bool in_std(tree decl) {
  for (tree ctx = decl ? CP_DECL_CONTEXT(decl) : NULL_TREE; ctx;) {
    if (TREE_CODE(ctx) == NAMESPACE_DECL) {
      if (ctx == global_namespace)
        return false;
      if (DECL_NAMESPACE_STD_P(ctx))
        return true;
      ctx = CP_DECL_CONTEXT(ctx);
    } else if (TYPE_P(ctx)) {
      ctx = CP_TYPE_CONTEXT(ctx);
    } else {
      ctx = CP_DECL_CONTEXT(ctx);
    }
  }
  return false;
}

// A class of another library (the standard library's containers, optional,
// atomic, fmt's buffers, tl::expected): only its mutators by name write.
bool library_class(tree type) {
  if (!type || !CLASS_TYPE_P(type) || !TYPE_NAME(type))
    return false;
  return in_std(TYPE_NAME(type)) || system_location(DECL_SOURCE_LOCATION(TYPE_NAME(type)));
}

const char* name_of(tree decl) {
  return decl && DECL_NAME(decl) ? IDENTIFIER_POINTER(DECL_NAME(decl)) : "";
}

bool starts_with(const char* s, const char* prefix) {
  return strncmp(s, prefix, strlen(prefix)) == 0;
}

// The non-const members of another library's classes that only reach into
// their object (an element, an iterator, the held value) and change nothing by
// themselves: what is done with what they give shows where it is used. Every
// other non-const member changes its object (push_back, insert, operator=,
// clear, lock, notify_one, a generator's operator() ...).
bool accessor_name(const char* name) {
  static const char* const names[] = {
      "begin", "end", "rbegin", "rend", "front", "back", "operator[]", "at", "find", "lower_bound", "upper_bound",
      "equal_range", "operator*", "operator->", "value", "get", "top", "base", "get_deleter"};
  for (const char* n : names)
    if (strcmp(name, n) == 0)
      return true;
  return false;
}

// The members that only take out of their object (erase, clear, pop_back,
// reset with no argument ...): they read it, and never give it a value it did
// not hold, so a member only ever emptied still holds its default.
bool remover_name(const char* name, int args) {
  static const char* const names[] = {"erase", "clear", "pop_back", "pop_front", "pop", "extract", "remove",
                                      "remove_if", "unique", "shrink_to_fit", "erase_if"};
  for (const char* n : names)
    if (strcmp(name, n) == 0)
      return true;
  return args == 0 && strcmp(name, "reset") == 0;
}

bool map_kind(tree type) {
  const char* name = TYPE_NAME(type) ? name_of(TYPE_NAME(type)) : "";
  return strstr(name, "map") != nullptr;
}

bool fixed_array(tree type) {
  return TYPE_NAME(type) && strcmp(name_of(TYPE_NAME(type)), "array") == 0;
}

// Whether parameter INDEX of FN's declaration, before its template was
// instantiated, is a forwarding reference (`T&&` of a template parameter): the
// call then takes whatever it is given, and what it does with it shows in the
// code it forwards to, not here.
bool forwarding_parameter(tree fn, int index) {
  if (!fn || !DECL_LANG_SPECIFIC(fn) || !DECL_TEMPLATE_INFO(fn) || !DECL_TEMPLATE_INSTANTIATION(fn))
    return false;
  tree tmpl = most_general_template(DECL_TI_TEMPLATE(fn));
  if (!tmpl || TREE_CODE(tmpl) != TEMPLATE_DECL)
    return false;
  tree pattern = DECL_TEMPLATE_RESULT(tmpl);
  if (!pattern || TREE_CODE(pattern) != FUNCTION_DECL)
    return false;
  tree parms = TYPE_ARG_TYPES(TREE_TYPE(pattern));
  int i = 0;
  for (tree p = parms; p && p != void_list_node; p = TREE_CHAIN(p)) {
    tree type = TREE_VALUE(p);
    bool pack = TREE_CODE(type) == TYPE_PACK_EXPANSION;
    if (pack)
      type = PACK_EXPANSION_PATTERN(type);
    if (i == index || pack) {
      return TREE_CODE(type) == REFERENCE_TYPE && TYPE_REF_IS_RVALUE(type) &&
             TREE_CODE(TREE_TYPE(type)) == TEMPLATE_TYPE_PARM && !CP_TYPE_CONST_P(TREE_TYPE(type));
    }
    i++;
  }
  return false;
}

// --- The walk -------------------------------------------------------------------

void walk(tree t);
void lvalue(tree t, Flag flag, location_t where);

// The first and last line of FIELD's declaration: its name, and its default
// member initialiser where that runs on.
bool on_declaration(tree field, location_t loc) {
  if (loc == UNKNOWN_LOCATION)
    return false;
  expanded_location decl = expand_location(DECL_SOURCE_LOCATION(field));
  expanded_location at = expand_location(loc);
  if (!decl.file || !at.file || strcmp(decl.file, at.file) != 0)
    return false;
  int last = decl.line;
  tree init = DECL_INITIAL(field);
  if (init && TREE_CODE(init) != DEFERRED_PARSE && EXPR_P(init) && EXPR_HAS_LOCATION(init)) {
    source_range range = get_expr_source_range(init);
    expanded_location end = expand_location(range.m_finish);
    if (end.file && strcmp(end.file, decl.file) == 0 && end.line > last)
      last = end.line;
  }
  return at.line >= decl.line && at.line <= last;
}

bool default_value(tree field, tree value);

// Whether CALL constructs its object with no argument (a default
// construction) or from what lies on FIELD's declaration.
bool default_construction(tree field, tree call, int object_args) {
  int n = 0;
  if (TREE_CODE(call) == CALL_EXPR)
    n = call_expr_nargs(call);
  else if (TREE_CODE(call) == AGGR_INIT_EXPR)
    n = aggr_init_expr_nargs(call);
  if (n <= object_args)
    return true;
  return field && on_declaration(field, where_of(call, UNKNOWN_LOCATION));
}

tree callee(tree call) {
  tree fn = NULL_TREE;
  if (TREE_CODE(call) == CALL_EXPR)
    fn = get_callee_fndecl(call);
  else if (TREE_CODE(call) == AGGR_INIT_EXPR) {
    fn = AGGR_INIT_EXPR_FN(call);
    if (fn && TREE_CODE(fn) == ADDR_EXPR)
      fn = TREE_OPERAND(fn, 0);
  }
  return fn && TREE_CODE(fn) == FUNCTION_DECL ? fn : NULL_TREE;
}

// FIELD's default member initialiser, as the compiler copies it into a
// constructor or an aggregate initialisation, or NULL_TREE when it has none.
tree default_initialiser(tree field) {
  tree init = DECL_INITIAL(field);
  if (!init || init == error_mark_node)
    return NULL_TREE;
  if (DECL_LANG_SPECIFIC(field) && DECL_TEMPLATE_INFO(field)) {
    tree pattern = DECL_TI_TEMPLATE(field);
    if (!pattern || !DECL_INITIAL(pattern) || TREE_CODE(DECL_INITIAL(pattern)) == DEFERRED_PARSE)
      return NULL_TREE;
  } else if (TREE_CODE(init) == DEFERRED_PARSE) {
    return NULL_TREE;
  }
  static std::map<tree, tree> known;
  auto it = known.find(field);
  if (it != known.end())
    return it->second;
  tree copy = get_nsdmi(field, false, tf_none);
  if (copy == error_mark_node)
    copy = NULL_TREE;
  known.emplace(field, copy);
  return copy;
}

tree strip_value(tree t) {
  for (;;) {
    t = strip_conversions(t);
    if (t && TREE_CODE(t) == TARGET_EXPR)
      t = TARGET_EXPR_INITIAL(t);
    else
      return t;
  }
}

// Whether A and B are the same expression, the compiler's temporaries (which
// each copy of an initialiser makes anew) taken as equal.
bool same_value(tree a, tree b, int depth) {
  if (a == b)
    return true;
  if (!a || !b || depth > 64)
    return false;
  a = strip_conversions(a);
  b = strip_conversions(b);
  if (a == b)
    return true;
  if (TREE_CODE(a) != TREE_CODE(b))
    return false;
  if (CONSTANT_CLASS_P(a))
    return simple_cst_equal(a, b) == 1;
  if (DECL_P(a))
    return VAR_P(a) && DECL_ARTIFICIAL(a) && !DECL_NAME(a) && DECL_ARTIFICIAL(b) && !DECL_NAME(b);
  if (TREE_CODE(a) == CONSTRUCTOR) {
    if (CONSTRUCTOR_NELTS(a) != CONSTRUCTOR_NELTS(b))
      return false;
    for (unsigned i = 0; i < CONSTRUCTOR_NELTS(a); i++) {
      const constructor_elt& x = (*CONSTRUCTOR_ELTS(a))[i];
      const constructor_elt& y = (*CONSTRUCTOR_ELTS(b))[i];
      if (!same_value(x.index, y.index, depth + 1) || !same_value(x.value, y.value, depth + 1))
        return false;
    }
    return true;
  }
  if (TREE_CODE(a) == TREE_LIST)
    return same_value(TREE_VALUE(a), TREE_VALUE(b), depth + 1) &&
           same_value(TREE_CHAIN(a), TREE_CHAIN(b), depth + 1);
  if (!EXPR_P(a))
    return false;
  int n = TREE_OPERAND_LENGTH(a);
  if (n != TREE_OPERAND_LENGTH(b))
    return false;
  for (int i = TREE_CODE_CLASS(TREE_CODE(a)) == tcc_vl_exp ? 1 : 0; i < n; i++)
    if (!same_value(TREE_OPERAND(a, i), TREE_OPERAND(b, i), depth + 1))
      return false;
  return true;
}

// Whether VALUE carries no data: a zero, an empty braced list (or one of
// such values), a construction with no argument.
bool empty_value(tree v) {
  v = strip_value(v);
  if (!v)
    return true;
  if (CONSTANT_CLASS_P(v))
    return initializer_zerop(v);
  if (TREE_CODE(v) == CONSTRUCTOR) {
    unsigned i;
    tree index, elt;
    FOR_EACH_CONSTRUCTOR_ELT(CONSTRUCTOR_ELTS(v), i, index, elt) {
      if (index && TREE_CODE(index) == FIELD_DECL ? !default_value(index, elt) : !empty_value(elt))
        return false;
    }
    return true;
  }
  if (TREE_CODE(v) == AGGR_INIT_EXPR) {
    tree fn = callee(v);
    return fn && DECL_CONSTRUCTOR_P(fn) && default_construction(NULL_TREE, v, 0);
  }
  if (TREE_CODE(v) == CALL_EXPR) {
    tree fn = callee(v);
    return fn && DECL_CONSTRUCTOR_P(fn) && default_construction(NULL_TREE, v, 1);
  }
  return false;
}

// Whether VALUE, initialising FIELD, is only FIELD's default: what a
// constructor or an aggregate initialisation gives it when the code names no
// value of its own. A member of class type built with no argument is never
// written by that; a scalar's zero is its default when it has no default
// member initialiser.
bool default_value(tree field, tree value) {
  if (!value)
    return true;
  tree v = strip_value(value);
  if (!v)
    return true;
  if (field && (on_declaration(field, where_of(value, UNKNOWN_LOCATION)) ||
                on_declaration(field, where_of(v, UNKNOWN_LOCATION))))
    return true;
  tree init = field ? default_initialiser(field) : NULL_TREE;
  if (init && same_value(strip_value(init), v, 0))
    return true;
  if (CONSTANT_CLASS_P(v))
    return !init && initializer_zerop(v);
  return empty_value(v);
}

// The member at the end of an lvalue's chain (`a.b.c` gives c), if any.
tree outer_member(tree t) {
  t = strip_conversions(t);
  while (t && (TREE_CODE(t) == ARRAY_REF || TREE_CODE(t) == COMPOUND_EXPR)) {
    if (TREE_CODE(t) == COMPOUND_EXPR)
      t = strip_conversions(TREE_OPERAND(t, 1));
    else
      t = strip_conversions(TREE_OPERAND(t, 0));
  }
  return t && TREE_CODE(t) == COMPONENT_REF ? TREE_OPERAND(t, 1) : NULL_TREE;
}

// Whether T names storage through members (`x.a`, `p->a.b[2]`).
bool member_chain(tree t) {
  t = strip_conversions(t);
  while (t) {
    switch (TREE_CODE(t)) {
      case COMPONENT_REF:
        return true;
      case ARRAY_REF:
        t = strip_conversions(TREE_OPERAND(t, 0));
        break;
      case VAR_DECL:
        if (DECL_HAS_VALUE_EXPR_P(t)) {
          t = strip_conversions(DECL_VALUE_EXPR(t));
          break;
        }
        return false;
      default:
        return false;
    }
  }
  return false;
}

// The std::array member that T, a call of one of its non-const element
// accesses (`a[i]`, `a.at(i)`, `a.front()` ...) on a member chain, reaches
// into, with the call's other arguments read; NULL_TREE for anything else. An
// element written through the access writes the array: its elements are
// there whether or not anything gave them a value.
tree array_element(tree t) {
  // A compound assignment saves the access it writes through.
  for (t = strip_conversions(t); t && TREE_CODE(t) == SAVE_EXPR;)
    t = strip_conversions(TREE_OPERAND(t, 0));
  if (!t || TREE_CODE(t) != CALL_EXPR || call_expr_nargs(t) < 1)
    return NULL_TREE;
  tree fn = callee(t);
  if (!fn || !DECL_NONSTATIC_MEMBER_FUNCTION_P(fn) || !accessor_name(name_of(fn)))
    return NULL_TREE;
  tree klass = DECL_CONTEXT(fn);
  if (!klass || !library_class(klass) || !fixed_array(klass))
    return NULL_TREE;
  tree parms = TYPE_ARG_TYPES(TREE_TYPE(fn));
  if (!parms || points_to_const(TREE_VALUE(parms)))
    return NULL_TREE;
  tree object = strip_conversions(CALL_EXPR_ARG(t, 0));
  if (!object)
    return NULL_TREE;
  tree chain = NULL_TREE;
  if (TREE_CODE(object) == ADDR_EXPR) {
    chain = TREE_OPERAND(object, 0);
    if (!member_chain(chain)) {
      // An array of arrays: the element of the outer one.
      tree inner = strip_conversions(chain);
      chain = inner && TREE_CODE(inner) == INDIRECT_REF ? array_element(TREE_OPERAND(inner, 0)) : NULL_TREE;
    }
  } else {
    chain = array_element(object);
  }
  if (!chain)
    return NULL_TREE;
  for (int i = 1; i < call_expr_nargs(t); i++)
    walk(CALL_EXPR_ARG(t, i));
  return chain;
}

// Every member along T's chain takes FLAG (a.b.c = x writes c, b and a); the
// indices and the pointers it goes through are read.
void lvalue(tree t, Flag flag, location_t where) {
  while (t) {
    t = strip_conversions(t);
    if (!t)
      return;
    switch (TREE_CODE(t)) {
      case COMPONENT_REF:
        note(TREE_OPERAND(t, 1), flag, where_of(t, where));
        t = TREE_OPERAND(t, 0);
        break;
      case ARRAY_REF:
      case ARRAY_RANGE_REF:
        walk(TREE_OPERAND(t, 1));
        t = TREE_OPERAND(t, 0);
        break;
      case INDIRECT_REF:
      case MEM_REF: {
        tree p = strip_conversions(TREE_OPERAND(t, 0));
        if (p && TREE_CODE(p) == ADDR_EXPR) {
          t = TREE_OPERAND(p, 0);
          break;
        }
        if (tree element = array_element(p)) {
          t = element;
          break;
        }
        walk(TREE_OPERAND(t, 0));
        return;
      }
      case COMPOUND_EXPR:
        walk(TREE_OPERAND(t, 0));
        t = TREE_OPERAND(t, 1);
        break;
      case COND_EXPR:
        walk(TREE_OPERAND(t, 0));
        lvalue(TREE_OPERAND(t, 1), flag, where);
        t = TREE_OPERAND(t, 2);
        break;
      case SAVE_EXPR:
        t = TREE_OPERAND(t, 0);
        break;
      case VAR_DECL:
        if (DECL_HAS_VALUE_EXPR_P(t)) {
          t = DECL_VALUE_EXPR(t);
          break;
        }
        return;
      default:
        walk(t);
        return;
    }
  }
}

// An address of ADDRESSED taken for TARGET (the reference or pointer type it
// is bound to): a write where TARGET may change it.
void address_for(tree addressed, tree target, location_t where) {
  if (!member_chain(addressed)) {
    walk(addressed);
    return;
  }
  bool reads = !target || !INDIRECT_TYPE_P(target) || points_to_const(target) ||
               (TREE_CODE(target) == REFERENCE_TYPE && TYPE_REF_IS_RVALUE(target));
  if (reads)
    walk(addressed);
  else
    lvalue(addressed, ADDRESS, where);
}

// The argument ARG of a call, bound to parameter INDEX of type PARM.
void argument(tree call, tree fn, tree fntype, int index, tree parm, tree arg, bool is_object) {
  tree a = strip_conversions(arg);
  location_t where = where_of(call, UNKNOWN_LOCATION);
  tree addressed = NULL_TREE;
  if (a && TREE_CODE(a) == ADDR_EXPR && member_chain(TREE_OPERAND(a, 0)))
    addressed = TREE_OPERAND(a, 0);
  else if (a && (is_object || (parm && INDIRECT_TYPE_P(parm))))
    addressed = array_element(a);
  if (!addressed) {
    walk(arg);
    return;
  }
  if (is_object) {
    // The object of a member function.
    bool const_method = parm ? points_to_const(parm) : false;
    if (const_method) {
      walk(addressed);
      return;
    }
    if (fn && DECL_CONSTRUCTOR_P(fn)) {
      tree field = outer_member(addressed);
      if (field && default_construction(field, call, TREE_CODE(call) == CALL_EXPR ? 1 : 0)) {
        // The member is only given its default; what holds it is read.
        tree inner = strip_conversions(addressed);
        if (inner && TREE_CODE(inner) == COMPONENT_REF)
          walk(TREE_OPERAND(inner, 0));
        return;
      }
      lvalue(addressed, WRITE, where);
      return;
    }
    // A destructor (a cleanup) neither reads nor writes.
    if (fn && DECL_DESTRUCTOR_P(fn))
      return;
    tree klass = fn ? DECL_CONTEXT(fn) : (fntype && TREE_CODE(fntype) == METHOD_TYPE ? TYPE_METHOD_BASETYPE(fntype)
                                                                                      : NULL_TREE);
    if (klass && library_class(klass)) {
      const char* name = fn ? name_of(fn) : "";
      int args = (TREE_CODE(call) == CALL_EXPR ? call_expr_nargs(call) : aggr_init_expr_nargs(call)) - 1;
      if (remover_name(name, args))
        walk(addressed);
      else if (!accessor_name(name) || (map_kind(klass) && strcmp(name, "operator[]") == 0))
        lvalue(addressed, WRITE, where);
      else
        walk(addressed);
      return;
    }
    lvalue(addressed, ADDRESS, where);
    return;
  }
  if (!parm) {
    walk(addressed);
    return;
  }
  if (TREE_CODE(parm) == REFERENCE_TYPE && TYPE_REF_IS_RVALUE(parm)) {
    walk(addressed);
    return;
  }
  if (points_to_const(parm) || !INDIRECT_TYPE_P(parm)) {
    walk(addressed);
    return;
  }
  if (forwarding_parameter(fn, index)) {
    walk(addressed);
    return;
  }
  // std::erase and std::erase_if only take out of their container.
  if (fn && in_std(fn) && (strcmp(name_of(fn), "erase") == 0 || strcmp(name_of(fn), "erase_if") == 0)) {
    walk(addressed);
    return;
  }
  lvalue(addressed, ADDRESS, where);
}

void call(tree t) {
  tree fn = callee(t);
  tree fnexpr = TREE_CODE(t) == CALL_EXPR ? CALL_EXPR_FN(t) : AGGR_INIT_EXPR_FN(t);
  tree fntype = NULL_TREE;
  if (fn)
    fntype = TREE_TYPE(fn);
  else if (fnexpr && TREE_TYPE(fnexpr) && INDIRECT_TYPE_P(TREE_TYPE(fnexpr)))
    fntype = TREE_TYPE(TREE_TYPE(fnexpr));
  if (!fn && fnexpr)
    walk(fnexpr);
  bool method = fntype && TREE_CODE(fntype) == METHOD_TYPE;
  tree parms = fntype && FUNC_OR_METHOD_TYPE_P(fntype) ? TYPE_ARG_TYPES(fntype) : NULL_TREE;
  int nargs;
  int first = 0;
  // A constructor's AGGR_INIT_EXPR passes its object as the slot, not as an
  // argument; any other (a call that returns a record in memory) passes its
  // arguments as a call does.
  bool via_constructor = TREE_CODE(t) == AGGR_INIT_EXPR && AGGR_INIT_VIA_CTOR_P(t);
  if (TREE_CODE(t) == CALL_EXPR) {
    nargs = call_expr_nargs(t);
  } else {
    nargs = aggr_init_expr_nargs(t);
    if (via_constructor && method && parms) {
      parms = TREE_CHAIN(parms);
      first = 1;
    }
    if (AGGR_INIT_EXPR_SLOT(t))
      walk(AGGR_INIT_EXPR_SLOT(t));
  }
  tree p = parms;
  for (int i = 0; i < nargs; i++) {
    tree arg = TREE_CODE(t) == CALL_EXPR ? CALL_EXPR_ARG(t, i) : AGGR_INIT_EXPR_ARG(t, i);
    tree parm = p && p != void_list_node ? TREE_VALUE(p) : NULL_TREE;
    bool is_object = method && i == 0 && !via_constructor;
    argument(t, fn, fntype, i + first, parm, arg, is_object);
    if (p && p != void_list_node)
      p = TREE_CHAIN(p);
  }
}

void initialise(tree lhs, tree rhs, location_t where) {
  tree target = strip_conversions(lhs);
  tree r = strip_conversions(rhs);
  // A reference or pointer variable bound to a member, or a function's result.
  if (target && (VAR_P(target) || TREE_CODE(target) == RESULT_DECL || TREE_CODE(target) == PARM_DECL) &&
      !DECL_HAS_VALUE_EXPR_P(target)) {
    if (INDIRECT_TYPE_P(TREE_TYPE(target))) {
      if (tree element = r && TREE_CODE(r) != ADDR_EXPR ? array_element(r) : NULL_TREE) {
        address_for(element, TREE_TYPE(target), where);
        return;
      }
    }
    if (r && TREE_CODE(r) == ADDR_EXPR && INDIRECT_TYPE_P(TREE_TYPE(target))) {
      // The range-for's binding of its range iterates it.
      if (DECL_NAME(target) && starts_with(IDENTIFIER_POINTER(DECL_NAME(target)), "__for_range"))
        walk(TREE_OPERAND(r, 0));
      else
        address_for(TREE_OPERAND(r, 0), TREE_TYPE(target), where);
      return;
    }
    walk(rhs);
    return;
  }
  tree field = outer_member(lhs);
  if (field && default_value(field, rhs)) {
    // Only the member's default: the member is not written, what holds it
    // is read, and whatever the initialiser itself does counts.
    tree inner = strip_conversions(lhs);
    if (inner && TREE_CODE(inner) == COMPONENT_REF)
      walk(TREE_OPERAND(inner, 0));
    if (r && TREE_CODE(r) == CONSTRUCTOR)
      walk(r);
    return;
  }
  lvalue(lhs, WRITE, where);
  walk(rhs);
}

void constructor(tree t) {
  unsigned i;
  tree index, value;
  FOR_EACH_CONSTRUCTOR_ELT(CONSTRUCTOR_ELTS(t), i, index, value) {
    if (index && TREE_CODE(index) == FIELD_DECL) {
      if (!default_value(index, value))
        note(index, WRITE, where_of(value, where_of(t, UNKNOWN_LOCATION)));
      tree v = strip_conversions(value);
      if (v && TREE_CODE(v) == ADDR_EXPR && INDIRECT_TYPE_P(TREE_TYPE(index))) {
        address_for(TREE_OPERAND(v, 0), TREE_TYPE(index), where_of(t, UNKNOWN_LOCATION));
        continue;
      }
    } else if (index) {
      walk(index);
    }
    walk(value);
  }
}

hash_set<tree>* visited = nullptr;

// The initialiser of a local variable, once.
void variable_initialiser(tree decl, location_t where) {
  if (!decl || !VAR_P(decl) || !DECL_INITIAL(decl) || DECL_INITIAL(decl) == error_mark_node)
    return;
  if (visited && visited->add(decl))
    return;
  initialise(decl, DECL_INITIAL(decl), where);
}

tree visit(tree* tp, int* walk_subtrees, void*) {
  tree t = *tp;
  if (TYPE_P(t)) {
    *walk_subtrees = 0;
    return NULL_TREE;
  }
  location_t where = where_of(t, UNKNOWN_LOCATION);
  switch (TREE_CODE(t)) {
    case COMPONENT_REF:
      note(TREE_OPERAND(t, 1), READ, where);
      return NULL_TREE;
    case MODIFY_EXPR:
      lvalue(TREE_OPERAND(t, 0), WRITE, where);
      walk(TREE_OPERAND(t, 1));
      *walk_subtrees = 0;
      return NULL_TREE;
    case INIT_EXPR:
      initialise(TREE_OPERAND(t, 0), TREE_OPERAND(t, 1), where);
      *walk_subtrees = 0;
      return NULL_TREE;
    case PREINCREMENT_EXPR:
    case PREDECREMENT_EXPR:
    case POSTINCREMENT_EXPR:
    case POSTDECREMENT_EXPR:
      walk(TREE_OPERAND(t, 0));
      lvalue(TREE_OPERAND(t, 0), WRITE, where);
      walk(TREE_OPERAND(t, 1));
      *walk_subtrees = 0;
      return NULL_TREE;
    case CALL_EXPR:
    case AGGR_INIT_EXPR:
      call(t);
      *walk_subtrees = 0;
      return NULL_TREE;
    case CONSTRUCTOR:
      constructor(t);
      *walk_subtrees = 0;
      return NULL_TREE;
    case PTRMEM_CST:
      note(PTRMEM_CST_MEMBER(t), MEMBER_POINTER, where);
      return NULL_TREE;
    case ADDR_EXPR:
      address_for(TREE_OPERAND(t, 0), TREE_TYPE(t), where);
      *walk_subtrees = 0;
      return NULL_TREE;
    case NOP_EXPR:
    case CONVERT_EXPR: {
      tree inner = strip_conversions(t);
      if (inner && TREE_CODE(inner) == ADDR_EXPR && INDIRECT_TYPE_P(TREE_TYPE(t))) {
        address_for(TREE_OPERAND(inner, 0), TREE_TYPE(t), where);
        *walk_subtrees = 0;
      }
      return NULL_TREE;
    }
    case BIND_EXPR:
      // Its variables' initialisers, as bindings (walk_tree would see them as
      // bare expressions), then its body.
      for (tree decl = BIND_EXPR_VARS(t); decl; decl = DECL_CHAIN(decl))
        variable_initialiser(decl, where);
      walk(BIND_EXPR_BODY(t));
      *walk_subtrees = 0;
      return NULL_TREE;
    case DECL_EXPR:
      variable_initialiser(DECL_EXPR_DECL(t), where);
      return NULL_TREE;
    case VAR_DECL:
      if (DECL_HAS_VALUE_EXPR_P(t))
        walk(DECL_VALUE_EXPR(t));
      return NULL_TREE;
    default:
      return NULL_TREE;
  }
}

void walk(tree t) {
  if (t)
    walk_tree(&t, visit, nullptr, visited);
}

void walk_fresh(tree t) {
  hash_set<tree> set;
  hash_set<tree>* outer = visited;
  visited = &set;
  walk(t);
  visited = outer;
}

// --- The plugin's events ----------------------------------------------------------

bool compiler_made(tree fn) {
  if (DECL_LANG_SPECIFIC(fn) && DECL_DEFAULTED_FN(fn))
    return true;
  // The compiler's copies of a constructor or destructor: the original is walked.
  if (DECL_CLONED_FUNCTION_P(fn))
    return true;
  // A lambda's body is the code's own, though the compiler marks it as made.
  if (LAMBDA_FUNCTION_P(fn))
    return false;
  return DECL_ARTIFICIAL(fn) && DECL_CLASS_SCOPE_P(fn);
}

void walk_group(tree fn, tree body) {
  groups.emplace_back();
  current_group = &groups.back();
  current_group->fn = fn;
  if (fn)
    keep(fn);
  current_function = fn;
  walk_fresh(body);
  current_function = NULL_TREE;
  if (current_group->order.empty())
    groups.pop_back();
  current_group = nullptr;
}

void on_function(void* gcc_data, void*) {
  tree fn = static_cast<tree>(gcc_data);
  if (!fn || TREE_CODE(fn) != FUNCTION_DECL || compiler_made(fn) || !DECL_SAVED_TREE(fn))
    return;
  walk_group(fn, DECL_SAVED_TREE(fn));
}

void on_variable(void* gcc_data, void*) {
  tree decl = static_cast<tree>(gcc_data);
  if (!decl || !VAR_P(decl) || !TREE_STATIC(decl) || processing_template_decl)
    return;
  tree init = DECL_INITIAL(decl);
  if (!init || init == error_mark_node)
    return;
  walk_group(NULL_TREE, init);
}

void scope_name(tree ctx, std::string& out) {
  if (!ctx || ctx == global_namespace)
    return;
  if (TREE_CODE(ctx) == NAMESPACE_DECL) {
    scope_name(CP_DECL_CONTEXT(ctx), out);
    out += DECL_NAME(ctx) && !IDENTIFIER_ANON_P(DECL_NAME(ctx)) ? IDENTIFIER_POINTER(DECL_NAME(ctx)) : "{anonymous}";
    out += "::";
  } else if (TYPE_P(ctx)) {
    scope_name(CP_TYPE_CONTEXT(ctx), out);
    tree name = TYPE_NAME(ctx);
    if (CLASS_TYPE_P(ctx) && TYPE_UNNAMED_P(ctx))
      out += "{unnamed}";
    else
      out += name && DECL_NAME(name) ? IDENTIFIER_POINTER(DECL_NAME(name)) : "{unnamed}";
    out += "::";
  } else if (TREE_CODE(ctx) == FUNCTION_DECL) {
    scope_name(CP_DECL_CONTEXT(ctx), out);
    out += name_of(ctx);
    out += "()::";
  }
}

std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\')
      out += '\\';
    if (c == '\t') {
      out += "\\t";
      continue;
    }
    out += c;
  }
  return out;
}

// The symbols that hold FN's code in an executable that runs it: its own, or
// its clones' (a constructor's or destructor's). "*" for a function that may
// leave no code of its own while the game still runs what it does: one the
// compiler may run while compiling (constexpr, consteval) or copies into its
// callers (always_inline).
std::string symbols(tree fn) {
  // A lambda's body is implicitly constexpr, and its code is there when it runs.
  if ((DECL_DECLARED_CONSTEXPR_P(fn) && !LAMBDA_FUNCTION_P(fn)) ||
      (DECL_LANG_SPECIFIC(fn) && DECL_IMMEDIATE_FUNCTION_P(fn)) ||
      lookup_attribute("always_inline", DECL_ATTRIBUTES(fn)))
    return "*";
  std::string out;
  if (DECL_MAYBE_IN_CHARGE_CDTOR_P(fn)) {
    tree clone;
    FOR_EACH_CLONE(clone, fn) {
      if (!out.empty())
        out += ",";
      out += IDENTIFIER_POINTER(DECL_ASSEMBLER_NAME(clone));
    }
  }
  if (out.empty())
    out = IDENTIFIER_POINTER(DECL_ASSEMBLER_NAME(fn));
  return out;
}

// The unit's findings, as lines of the section:
//   P <tab> id <tab> path                 a file
//   D <tab> id <tab> file id:line <tab> qualified name    a member's declaration
//   F <tab> symbols                      the function the next lines are of
//                                        (symbols, "*" or "-" for a variable's initialiser)
//   N <tab> member id <tab> flags <tab> file id:line     what it does with a member, and its first site
class Section {
 public:
  void line(const std::string& text) { fprintf(asm_out_file, "\t.ascii \"%s\\n\"\n", escaped(text).c_str()); }

  std::string file(const char* name) {
    std::string path = real_file(name);
    auto [it, fresh] = files_.try_emplace(path, files_.size());
    if (fresh)
      line("P\t" + std::to_string(it->second) + "\t" + path);
    return std::to_string(it->second);
  }

  std::string site(location_t loc) {
    if (loc == UNKNOWN_LOCATION)
      return "-";
    expanded_location e = expand_location(loc);
    if (!e.file)
      return "-";
    return file(e.file) + ":" + std::to_string(e.line);
  }

  std::string member(tree field) {
    auto it = members_.find(field);
    if (it != members_.end())
      return it->second;
    std::string decl = site(DECL_SOURCE_LOCATION(field));
    std::string name;
    scope_name(DECL_CONTEXT(field), name);
    name += IDENTIFIER_POINTER(DECL_NAME(field));
    std::string id = std::to_string(members_.size());
    members_.emplace(field, id);
    line("D\t" + id + "\t" + decl + "\t" + name);
    return id;
  }

 private:
  std::map<std::string, size_t> files_;
  std::map<tree, std::string> members_;
};

void on_finish_unit(void*, void*) {
  if (!asm_out_file || groups.empty())
    return;
  fprintf(asm_out_file, "\t.pushsection .wq_fields,\"\",@progbits\n");
  Section out;
  for (const Group& g : groups) {
    std::vector<std::string> notes;
    for (tree field : g.order) {
      const Seen& s = g.seen.at(field);
      std::string flags;
      for (int f = 0; f < FLAG_COUNT; f++) {
        if (s.count[f]) {
          flags += FLAG_LETTERS[f];
          flags += std::to_string(s.count[f]);
        }
      }
      std::string id = out.member(field);
      notes.push_back("N\t" + id + "\t" + flags + "\t" + out.site(s.first));
    }
    out.line("F\t" + (g.fn ? symbols(g.fn) : std::string("-")));
    for (const std::string& n : notes)
      out.line(n);
  }
  fprintf(asm_out_file, "\t.popsection\n");
}

}  // namespace

int plugin_init(plugin_name_args* info, plugin_gcc_version* version) {
  if (!plugin_default_version_check(version, &gcc_version)) {
    error("the plugin of the field check was built for another version of g++ (%s)", gcc_version.basever);
    return 1;
  }
  debugging = getenv("FIELDCHECK_DEBUG") != nullptr;
  register_callback(info->base_name, PLUGIN_PRE_GENERICIZE, on_function, nullptr);
  register_callback(info->base_name, PLUGIN_FINISH_DECL, on_variable, nullptr);
  register_callback(info->base_name, PLUGIN_FINISH_UNIT, on_finish_unit, nullptr);
  register_callback(info->base_name, PLUGIN_REGISTER_GGC_ROOTS, nullptr, const_cast<ggc_root_tab*>(kept_root));
  return 0;
}
