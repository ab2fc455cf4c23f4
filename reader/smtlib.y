/* Grammar of SMT-LIB version 2 commands, terms, sorts and attributes.
 *
 * One call of yyparse reads exactly one top-level command: a command rule is
 * complete at its closing ")" and single_command accepts at once, without a
 * look at the next token. A first token that cannot begin a command reduces
 * the empty cmd_error, which gives up the call (result 1) and drops the token.
 */
%{
#include <cstdlib>
#include <string>

#include "model/fail.h"
#include "model/node.h"
#include "reader/actions.h"
#include "reader/reader.h"
#include "scramble/permute.h"
#include "scramble/symbol_table.h"

using namespace scrambler;

// The default depth limit of 10000 rejects legal deeply nested input; the
// stack still grows geometrically, so only memory bounds the nesting.
#define YYMAXDEPTH 2000000000
%}

%code requires {
#include <vector>
#include "reader/actions.h"
}

%union {
  char* string;
  scrambler::node* curnode;
  std::vector<scrambler::node*>* nodelist;
  scrambler::let_binding_pair* binding;
  scrambler::let_binding_list* bindinglist;
  std::vector<char>* buf;
}

%expect 0

/* Token codes are fixed by this list: valued tokens from 258, reserved words from 267. */
%token <string> BINCONSTANT 258 HEXCONSTANT 259 BVCONSTANT 260 RATCONSTANT 261
%token <string> NUMERAL 262 STRING 263 SYMBOL 264 KEYWORD 265
%token TK_AS 267 TK_UNDERSCORE 268 TK_LET 269 TK_BANG 270 TK_FORALL 271 TK_EXISTS 272
%token TK_SET_LOGIC 273 TK_DECLARE_SORT 274 TK_DEFINE_SORT 275 TK_DECLARE_DATA_TYPES 276
%token TK_DECLARE_FUN 277 TK_DEFINE_FUN 278 TK_DECLARE_CONST 279 TK_DEFINE_CONST 280
%token TK_DECLARE_VAR 281 TK_PUSH 282 TK_POP 283 TK_ASSERT 284 TK_CHECK_SAT 285
%token TK_GET_ASSERTIONS 286 TK_GET_UNSAT_CORE 287 TK_GET_PROOF 288 TK_SET_OPTION 289
%token TK_GET_INFO 290 TK_SET_INFO 291 TK_GET_ASSIGNMENT 292 TK_GET_MODEL 293
%token TK_GET_VALUE 294 TK_EXIT 295

%type <string> info_argument
%type <curnode> a_term annotated_term plain_term term_symbol term_unqualified_symbol
%type <curnode> term_num_constant term_attribute generic_sexp logic_name a_sort a_sort_param
%type <nodelist> term_attribute_list generic_sexp_list num_list int_list term_list
%type <nodelist> quant_var_list parallel_let_bindings sort_list sort_param_list
%type <binding> let_binding
%type <bindinglist> let_bindings

/* Only the lookahead given up by cmd_error is ever discarded. */
%destructor { free_token($$); } <string>

%start single_command

%%

single_command:
    command { YYACCEPT; }
  ;

command:
    cmd_set_logic | cmd_declare_sort | cmd_define_sort | cmd_declare_datatypes
  | cmd_declare_const | cmd_define_const | cmd_declare_var | cmd_declare_fun
  | cmd_define_fun | cmd_push | cmd_pop | cmd_assert | cmd_check_sat
  | cmd_get_assertions | cmd_get_unsat_core | cmd_get_proof | cmd_set_option
  | cmd_get_info | cmd_set_info | cmd_get_assignment | cmd_get_value | cmd_exit
  | cmd_error
  ;

cmd_error:
    %empty { YYERROR; }
  ;

cmd_set_logic:
    '(' TK_SET_LOGIC logic_name ')' { add_node("set-logic", $3); }
  ;

cmd_declare_sort:
    '(' TK_DECLARE_SORT SYMBOL NUMERAL ')' { add_node("declare-sort", declared_leaf($3), leaf($4)); }
  ;

cmd_define_sort:
    '(' TK_DEFINE_SORT SYMBOL '(' ')' a_sort ')'
      { add_node("define-sort", declared_leaf($3), empty_node(), $6); }
  | '(' TK_DEFINE_SORT SYMBOL '(' sort_param_scope sort_param_list ')' a_sort ')'
      { pop_namespace(); add_node("define-sort", declared_leaf($3), list_node($6), $8); }
  ;

/* Opens the one scope of a sort parameter list before its first parameter is declared. */
sort_param_scope:
    %empty { push_namespace(); }
  ;

cmd_declare_datatypes:
    '(' TK_DECLARE_DATA_TYPES SYMBOL '(' ')' '(' term_list ')' ')'
      { add_node("declare-datatypes", declared_leaf($3), empty_node(), list_node($7)); }
  ;

cmd_declare_fun:
    '(' TK_DECLARE_FUN SYMBOL '(' ')' a_sort ')'
      { add_node("declare-fun", declared_leaf($3), empty_node(), $6); }
  | '(' TK_DECLARE_FUN SYMBOL '(' sort_list ')' a_sort ')'
      { add_node("declare-fun", declared_leaf($3), list_node($5), $7); }
  ;

cmd_define_fun:
    '(' TK_DEFINE_FUN SYMBOL '(' ')' a_sort a_term ')'
      { add_node("define-fun", declared_leaf($3), empty_node(), $6, $7); }
  | '(' TK_DEFINE_FUN SYMBOL '(' quant_var_list ')' a_sort a_term ')'
      { pop_namespaces($5->size()); name_idx += static_cast<int>($5->size());
        add_node("define-fun", declared_leaf($3), list_node($5), $7, $8); }
  ;

cmd_declare_const:
    '(' TK_DECLARE_CONST SYMBOL a_sort ')' { add_node("declare-const", declared_leaf($3), $4); }
  ;

cmd_define_const:
    '(' TK_DEFINE_CONST SYMBOL a_sort a_term ')' { add_node("define-const", declared_leaf($3), $4, $5); }
  ;

cmd_declare_var:
    '(' TK_DECLARE_VAR SYMBOL a_sort ')' { add_node("declare-var", declared_leaf($3), $4); }
  ;

cmd_push:
    '(' TK_PUSH NUMERAL ')' { push_namespaces(level_count($3)); add_node("push", leaf($3)); }
  ;

cmd_pop:
    '(' TK_POP NUMERAL ')' { pop_namespaces(level_count($3)); add_node("pop", leaf($3)); }
  ;

cmd_assert:
    '(' TK_ASSERT a_term ')' { add_node("assert", $3); }
  ;

cmd_check_sat:
    '(' TK_CHECK_SAT ')' { add_node("check-sat"); }
  ;

cmd_get_assertions:
    '(' TK_GET_ASSERTIONS ')' { add_node("get-assertions"); }
  ;

cmd_get_unsat_core:
    '(' TK_GET_UNSAT_CORE ')' { add_node("get-unsat-core"); }
  ;

cmd_get_proof:
    '(' TK_GET_PROOF ')' { add_node("get-proof"); }
  ;

cmd_set_option:
    '(' TK_SET_OPTION KEYWORD info_argument ')' { add_node("set-option", leaf($3), leaf($4)); }
  ;

cmd_get_info:
    '(' TK_GET_INFO KEYWORD ')' { free_token($3); }
  ;

cmd_set_info:
    '(' TK_SET_INFO KEYWORD info_argument ')' { add_node("set-info", leaf($3), leaf($4)); }
  ;

info_argument:
    NUMERAL | RATCONSTANT | SYMBOL | STRING
  ;

cmd_get_assignment:
    '(' TK_GET_ASSIGNMENT ')' { add_node("get-assignment"); }
  ;

cmd_get_value:
    '(' TK_GET_VALUE '(' term_list ')' ')' { add_node("get-value", list_node($4)); }
  ;

cmd_exit:
    '(' TK_EXIT ')' { add_node("exit"); }
  ;

a_term:
    annotated_term
  | plain_term
  ;

annotated_term:
    '(' TK_BANG a_term term_attribute_list ')' { $$ = annotation($3, $4); }
  ;

plain_term:
    '(' TK_LET '(' parallel_let_bindings ')' a_term ')' { $$ = let_term($4, $6); }
  | '(' TK_FORALL '(' quant_var_list ')' a_term ')' { $$ = quantifier_term("forall", $4, $6); }
  | '(' TK_EXISTS '(' quant_var_list ')' a_term ')' { $$ = quantifier_term("exists", $4, $6); }
  | term_num_constant
  | term_symbol
  | '(' term_symbol term_list ')' { $$ = build_application($2, $3); }
  ;

term_symbol:
    term_unqualified_symbol
  | '(' term_unqualified_symbol ')' { $$ = $2; }
  | '(' TK_AS term_unqualified_symbol a_sort ')' { $$ = make_node("as", $3, $4); }
  ;

term_unqualified_symbol:
    SYMBOL { $$ = leaf($1); }
  | '(' TK_UNDERSCORE SYMBOL num_list ')' { $$ = symbol_node("_", leaf($3), $4); }
  ;

term_num_constant:
    NUMERAL { $$ = leaf($1); }
  | RATCONSTANT { $$ = leaf($1); }
  | BINCONSTANT { $$ = leaf($1); }
  | HEXCONSTANT { $$ = leaf($1); }
  | '(' TK_UNDERSCORE BVCONSTANT NUMERAL ')' { $$ = make_node("_", leaf($3), leaf($4)); }
  ;

term_attribute_list:
    term_attribute { $$ = new_list($1); }
  | term_attribute_list term_attribute { $$ = append($1, $2); }
  ;

term_attribute:
    KEYWORD generic_sexp { $$ = attribute($1, $2); }
  ;

generic_sexp:
    info_argument { $$ = leaf($1); }
  | '(' ')' { $$ = empty_node(); }
  | '(' generic_sexp_list ')' { $$ = list_node($2); }
  ;

generic_sexp_list:
    generic_sexp { $$ = new_list($1); }
  | generic_sexp_list generic_sexp { $$ = append($1, $2); }
  ;

num_list:
    NUMERAL { $$ = new_list(leaf($1)); }
  | num_list NUMERAL { $$ = append($1, leaf($2)); }
  ;

int_list:
    NUMERAL { $$ = new_list(leaf($1)); }
  | int_list NUMERAL { $$ = append($1, leaf($2)); }
  ;

term_list:
    a_term { $$ = new_list($1); }
  | term_list a_term { $$ = append($1, $2); }
  ;

quant_var_list:
    '(' SYMBOL a_sort ')' { $$ = declare_variable(nullptr, $2, $3); }
  | quant_var_list '(' SYMBOL a_sort ')' { $$ = declare_variable($1, $3, $4); }
  ;

parallel_let_bindings:
    let_bindings { $$ = declare_let_bindings($1); }
  ;

let_bindings:
    let_binding { $$ = new let_binding_list{$1}; }
  | let_bindings let_binding { $1->push_back($2); $$ = $1; }
  ;

let_binding:
    '(' SYMBOL a_term ')' { $$ = new let_binding_pair($2, $3); }
  ;

logic_name:
    SYMBOL { $$ = leaf($1); }
  ;

sort_list:
    a_sort { $$ = new_list($1); }
  | sort_list a_sort { $$ = append($1, $2); }
  ;

a_sort:
    SYMBOL { $$ = leaf($1); }
  | '(' TK_UNDERSCORE SYMBOL int_list ')' { $$ = symbol_node("_", leaf($3), $4); }
  | '(' SYMBOL sort_list ')' { $$ = symbol_node(token_text($2), nullptr, $3); free_token($2); $$->set_parens_needed(true); }
  ;

sort_param_list:
    a_sort_param { $$ = new_list($1); }
  | sort_param_list a_sort_param { $$ = append($1, $2); }
  ;

a_sort_param:
    SYMBOL { $$ = declared_leaf($1); }
  ;

%%

void yyerror(const char* s) { fail(stderr, std::string("ERROR: ") + s); }
