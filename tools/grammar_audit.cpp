// grammar_audit: checks the automaton Bison built for a grammar against the
// grammar's conflict table and the rules its actions mark.
//
//   grammar_audit <report.xml> <conflicts.table> <rule-flags>
//
// report.xml is Bison's XML report (its rule numbers are those of the tables
// minus one); rule-flags is the file the grammar skeleton writes (lines "rule
// N FLAGS" with table rule numbers; bit 4 marks a lexer-switching rule).
//
// The conflict table lists the conflict points the grammar is meant to have,
// each with its alternatives in the order the driver tries them:
//
//   conflict NAME
//     lookahead TOKEN...
//     shift  LHS: RHS...     first alternative: shifting the lookahead; the
//                            state has an item of the rule that the lookahead
//                            continues (it stands after the dot or begins
//                            what follows the dot)
//     reduce LHS: RHS...     a reduction ("LHS:" or "LHS: %empty" for an empty rule)
//
// Instead of a whole rule an alternative may name a category alone ("shift
// LHS", "reduce LHS"): then any rule of that left-hand side matches.
//
//   stub CATEGORY conflicts N
//                            a category that accepts nothing yet (its only
//                            rule is empty) and takes part in N conflicts
//                            (states where one of the actions for a
//                            lookahead is the reduction of its rule)
//
// The rules whose reduction confirms a trial stand on lines of their own,
// outside the rows (they confirm whichever conflict started the trial):
//
//   validating LHS: RHS...   the rule is marked QMK_VALIDATING (or confirms
//                            from a QMK_TRIAL_ACTION under its conditions)
//
// Lines starting with '#' are comments. A row is covered when the grammar has every
// rule (or a rule of every category) it names. The audit fails when
//   - a state keeps two or more actions for a lookahead (other than the error
//     token, which the driver only shifts) that no covered row describes;
//   - the order of the alternatives (the shift, then the rules by number)
//     differs from the row's;
//   - a covered row has no conflict for one of its lookaheads (for instance
//     because precedence resolved it silently);
//   - a state has a default reduction besides other actions (the driver reduces
//     by default reductions without reading a lookahead);
//   - a lexer-switching rule is reduced other than as the default reduction of
//     a state with no other action;
//   - a listed validating rule that the grammar has is not marked, or a rule
//     marked QMK_VALIDATING is not listed;
//   - the grammar has a mid-rule action;
//   - a stub's category has a rule that is not empty (its grammar has been
//     written: the row goes, and its conflicts get rows of their own), or
//     takes part in another number of conflicts than the row says.
// A stub row whose category the grammar does not have is not checked.
// Every problem is reported; the exit code is 1 when there is one.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- A small reader for Bison's XML report ----

struct XmlNode {
  std::string name;
  std::map<std::string, std::string> attrs;
  std::vector<XmlNode> kids;
  std::string text;

  const XmlNode* Child(const std::string& n) const {
    for (const XmlNode& k : kids)
      if (k.name == n) return &k;
    return nullptr;
  }
  std::string Attr(const std::string& n) const {
    auto it = attrs.find(n);
    return it == attrs.end() ? std::string() : it->second;
  }
};

class XmlReader {
 public:
  explicit XmlReader(std::string data) : s_(std::move(data)) {}

  bool Read(XmlNode& root, std::string& error) {
    SkipMisc();
    if (!Element(root)) {
      error = error_.empty() ? "malformed XML" : error_;
      return false;
    }
    return true;
  }

 private:
  void SkipMisc() {
    for (;;) {
      SkipSpace();
      if (s_.compare(i_, 2, "<?") == 0) {
        size_t e = s_.find("?>", i_);
        i_ = e == std::string::npos ? s_.size() : e + 2;
      } else if (s_.compare(i_, 4, "<!--") == 0) {
        size_t e = s_.find("-->", i_);
        i_ = e == std::string::npos ? s_.size() : e + 3;
      } else {
        return;
      }
    }
  }
  void SkipSpace() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  static std::string Decode(const std::string& t) {
    std::string out;
    for (size_t k = 0; k < t.size(); ++k) {
      if (t[k] != '&') {
        out += t[k];
        continue;
      }
      size_t e = t.find(';', k);
      if (e == std::string::npos) {
        out += t[k];
        continue;
      }
      std::string ent = t.substr(k + 1, e - k - 1);
      if (ent == "lt")
        out += '<';
      else if (ent == "gt")
        out += '>';
      else if (ent == "amp")
        out += '&';
      else if (ent == "quot")
        out += '"';
      else if (ent == "apos")
        out += '\'';
      else if (!ent.empty() && ent[0] == '#') {
        long c = ent.size() > 1 && ent[1] == 'x' ? std::strtol(ent.c_str() + 2, nullptr, 16)
                                                 : std::strtol(ent.c_str() + 1, nullptr, 10);
        if (c < 128) out += static_cast<char>(c);
      } else {
        out += t.substr(k, e - k + 1);
      }
      k = e;
    }
    return out;
  }
  bool Name(std::string& n) {
    size_t b = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '-' || s_[i_] == '_' ||
                              s_[i_] == ':' || s_[i_] == '.'))
      ++i_;
    n = s_.substr(b, i_ - b);
    return !n.empty();
  }
  bool Element(XmlNode& node) {
    if (i_ >= s_.size() || s_[i_] != '<') return Fail("expected an element");
    ++i_;
    if (!Name(node.name)) return Fail("expected an element name");
    for (;;) {
      SkipSpace();
      if (i_ >= s_.size()) return Fail("unexpected end of the report");
      if (s_[i_] == '/') {
        if (s_.compare(i_, 2, "/>") != 0) return Fail("malformed empty element");
        i_ += 2;
        return true;
      }
      if (s_[i_] == '>') {
        ++i_;
        break;
      }
      std::string an;
      if (!Name(an)) return Fail("malformed attribute in <" + node.name + ">");
      SkipSpace();
      if (i_ >= s_.size() || s_[i_] != '=') return Fail("expected '=' in <" + node.name + ">");
      ++i_;
      SkipSpace();
      if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return Fail("expected a quoted value");
      char q = s_[i_++];
      size_t e = s_.find(q, i_);
      if (e == std::string::npos) return Fail("unterminated attribute value");
      node.attrs[an] = Decode(s_.substr(i_, e - i_));
      i_ = e + 1;
    }
    std::string text;
    for (;;) {
      if (i_ >= s_.size()) return Fail("unterminated <" + node.name + ">");
      if (s_.compare(i_, 4, "<!--") == 0) {
        size_t e = s_.find("-->", i_);
        i_ = e == std::string::npos ? s_.size() : e + 3;
      } else if (s_.compare(i_, 2, "</") == 0) {
        i_ += 2;
        std::string n;
        Name(n);
        if (n != node.name) return Fail("</" + n + "> closes <" + node.name + ">");
        SkipSpace();
        if (i_ >= s_.size() || s_[i_] != '>') return Fail("malformed end tag");
        ++i_;
        node.text = Decode(text);
        return true;
      } else if (s_[i_] == '<') {
        node.kids.emplace_back();
        if (!Element(node.kids.back())) return false;
      } else {
        text += s_[i_++];
      }
    }
  }
  bool Fail(const std::string& e) {
    if (error_.empty()) error_ = e + " at offset " + std::to_string(i_);
    return false;
  }

  std::string s_;
  size_t i_ = 0;
  std::string error_;
};

// ---- The grammar and the automaton ----

struct Rule {
  std::string lhs;
  std::vector<std::string> rhs;
};

struct Reduction {
  std::string symbol;  // a terminal or "$default"
  int rule;            // report numbering; -1 for accept
};

struct State {
  int number = 0;
  std::vector<std::pair<int, int>> items;  // (rule, dot)
  std::map<std::string, int> shifts;       // terminal -> target state
  std::vector<Reduction> reductions;
};

struct Grammar {
  std::vector<Rule> rules;  // index = report rule number
  std::set<std::string> terminals;
  std::vector<State> states;
  std::map<std::string, int> ruleByText;
  std::set<std::string> categories;                    // left-hand sides
  std::map<std::string, std::set<std::string>> first;  // FIRST sets of the categories
  std::set<std::string> nullable;

  // Whether token can be the first token of rhs[from..] of the rule.
  bool Starts(const Rule& r, size_t from, const std::string& token) const {
    for (size_t k = from; k < r.rhs.size(); ++k) {
      const std::string& sym = r.rhs[k];
      if (!categories.count(sym)) return sym == token;
      auto it = first.find(sym);
      if (it != first.end() && it->second.count(token)) return true;
      if (!nullable.count(sym)) return false;
    }
    return false;
  }
  void ComputeFirstSets() {
    for (bool changed = true; changed;) {
      changed = false;
      for (const Rule& r : rules) {
        if (r.lhs.empty()) continue;
        std::set<std::string>& f = first[r.lhs];
        const size_t before = f.size();
        bool allNullable = true;
        for (const std::string& sym : r.rhs) {
          if (!categories.count(sym)) {
            f.insert(sym);
            allNullable = false;
            break;
          }
          const std::set<std::string> add = first[sym];
          f.insert(add.begin(), add.end());
          if (!nullable.count(sym)) {
            allNullable = false;
            break;
          }
        }
        if (allNullable && nullable.insert(r.lhs).second) changed = true;
        if (f.size() != before) changed = true;
      }
    }
  }
};

std::string RuleText(const Rule& r) {
  std::string t = r.lhs + ":";
  if (r.rhs.empty()) t += " %empty";
  for (const std::string& s : r.rhs) t += " " + s;
  return t;
}

bool LoadGrammar(const std::string& path, Grammar& g, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  XmlNode root;
  XmlReader reader(ss.str());
  if (!reader.Read(root, error)) {
    error = path + ": " + error;
    return false;
  }
  const XmlNode* grammar = root.Child("grammar");
  const XmlNode* automaton = root.Child("automaton");
  const XmlNode* rules = grammar ? grammar->Child("rules") : nullptr;
  const XmlNode* terminals = grammar ? grammar->Child("terminals") : nullptr;
  if (!rules || !terminals || !automaton) {
    error = path + ": not a Bison XML report";
    return false;
  }
  for (const XmlNode& rn : rules->kids) {
    if (rn.name != "rule") continue;
    const int n = std::stoi(rn.Attr("number"));
    if (n < 0) continue;
    if (static_cast<size_t>(n) >= g.rules.size()) g.rules.resize(n + 1);
    Rule& r = g.rules[n];
    if (const XmlNode* lhs = rn.Child("lhs")) r.lhs = lhs->text;
    if (const XmlNode* rhs = rn.Child("rhs"))
      for (const XmlNode& s : rhs->kids)
        if (s.name == "symbol") r.rhs.push_back(s.text);
  }
  for (size_t n = 0; n < g.rules.size(); ++n) {
    g.ruleByText.emplace(RuleText(g.rules[n]), static_cast<int>(n));
    g.categories.insert(g.rules[n].lhs);
  }
  for (const XmlNode& t : terminals->kids)
    if (t.name == "terminal") g.terminals.insert(t.Attr("name"));
  g.ComputeFirstSets();
  for (const XmlNode& sn : automaton->kids) {
    if (sn.name != "state") continue;
    State st;
    st.number = std::stoi(sn.Attr("number"));
    if (const XmlNode* items = sn.Child("itemset"))
      for (const XmlNode& it : items->kids)
        if (it.name == "item") st.items.emplace_back(std::stoi(it.Attr("rule-number")), std::stoi(it.Attr("dot")));
    if (const XmlNode* actions = sn.Child("actions")) {
      if (const XmlNode* trs = actions->Child("transitions"))
        for (const XmlNode& tr : trs->kids)
          if (tr.name == "transition" && tr.Attr("type") == "shift")
            st.shifts[tr.Attr("symbol")] = std::stoi(tr.Attr("state"));
      if (const XmlNode* reds = actions->Child("reductions"))
        for (const XmlNode& rd : reds->kids) {
          if (rd.name != "reduction") continue;
          const std::string rule = rd.Attr("rule");
          st.reductions.push_back({rd.Attr("symbol"), rule == "accept" ? -1 : std::stoi(rule)});
        }
    }
    g.states.push_back(std::move(st));
  }
  return true;
}

// ---- The conflict table ----

struct Alternative {
  bool shift = false;
  std::string ruleText;  // a rule in RuleText form, or empty for a category
  std::string category;  // any rule of this left-hand side
  int rule = -1;         // report number of ruleText, -1 when the grammar has no such rule
  bool present = false;  // the grammar has the rule, or a rule of the category
  int line = 0;
};

struct Stub {
  std::string category;
  int conflicts = 0;  // as the table says
  int found = 0;      // as the automaton has it
  int line = 0;
};

struct Row {
  std::string name;
  int line = 0;
  std::vector<std::string> lookaheads;
  std::vector<Alternative> alts;
  std::set<std::string> matched;  // lookaheads for which a conflict matched
  bool Covered() const {
    for (const Alternative& a : alts)
      if (!a.present) return false;
    return true;
  }
};

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream is(line);
  std::string x;
  while (is >> x) w.push_back(x);
  return w;
}

// "lhs: a b", "lhs : a b", "lhs:" or "lhs: %empty" in the canonical form of RuleText.
bool NormaliseRule(const std::vector<std::string>& words, size_t from, std::string& text) {
  if (from >= words.size()) return false;
  std::string lhs = words[from];
  size_t k = from + 1;
  if (!lhs.empty() && lhs.back() == ':') {
    lhs.pop_back();
  } else if (k < words.size() && words[k] == ":") {
    ++k;
  } else {
    return false;
  }
  if (lhs.empty()) return false;
  Rule r;
  r.lhs = lhs;
  for (; k < words.size(); ++k)
    if (words[k] != "%empty") r.rhs.push_back(words[k]);
  text = RuleText(r);
  return true;
}

class Audit {
 public:
  Audit(const Grammar& g, std::string tablePath) : g_(g), tablePath_(std::move(tablePath)) {}

  bool ReadTable();
  bool ReadFlags(const std::string& path);
  void Check();
  int problems() const { return problems_; }

 private:
  void Problem(const std::string& text) {
    std::cerr << "grammar audit: " << text << "\n";
    ++problems_;
  }
  void TableProblem(int line, const std::string& text) {
    std::cerr << tablePath_ << ":" << line << ": " << text << "\n";
    ++problems_;
  }
  std::string Describe(const State& st, const std::string& token) const;
  bool ShiftItemIn(const State& st, const Alternative& alt, const std::string& token) const;
  bool Reduces(const Alternative& alt, int rule) const;
  void CheckConflicts();
  void CheckDefaultReductions();
  void CheckLexerSwitches();
  void CheckMidRuleActions();
  void CheckStubs();
  void CheckValidatingRules();

  const Grammar& g_;
  std::string tablePath_;
  std::vector<Row> rows_;
  std::vector<Stub> stubs_;
  std::set<int> lexerSwitches_;  // report rule numbers
  std::set<int> validating_;     // report rule numbers marked QMK_VALIDATING
  std::set<int> trialActions_;   // report rule numbers marked QMK_TRIAL_ACTION
  struct Validating {
    std::string ruleText;
    int rule = -1;
    int line = 0;
  };
  std::vector<Validating> validatingRows_;
  int problems_ = 0;
};

bool Audit::ReadTable() {
  std::ifstream in(tablePath_);
  if (!in) {
    std::cerr << "grammar audit: cannot read " << tablePath_ << "\n";
    ++problems_;
    return false;
  }
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    if (w[0] == "stub") {
      if (w.size() != 4 || w[2] != "conflicts" || w[3].find_first_not_of("0123456789") != std::string::npos) {
        TableProblem(n, "expected: stub CATEGORY conflicts N");
        continue;
      }
      stubs_.push_back({w[1], std::stoi(w[3]), 0, n});
      continue;
    }
    if (w[0] == "validating") {
      Validating v;
      v.line = n;
      if (!NormaliseRule(w, 1, v.ruleText)) {
        TableProblem(n, "expected: validating LHS: RHS...");
        continue;
      }
      auto it = g_.ruleByText.find(v.ruleText);
      if (it != g_.ruleByText.end()) v.rule = it->second;
      validatingRows_.push_back(v);
      continue;
    }
    if (w[0] == "conflict") {
      if (w.size() != 2) TableProblem(n, "expected: conflict NAME");
      rows_.emplace_back();
      rows_.back().name = w.size() > 1 ? w[1] : "?";
      rows_.back().line = n;
      continue;
    }
    if (rows_.empty()) {
      TableProblem(n, "expected a conflict line first");
      continue;
    }
    Row& row = rows_.back();
    if (w[0] == "lookahead") {
      if (w.size() < 2) TableProblem(n, "a lookahead line names one or more tokens");
      for (size_t k = 1; k < w.size(); ++k) {
        if (!g_.terminals.count(w[k])) TableProblem(n, "'" + w[k] + "' is not a token of the grammar");
        row.lookaheads.push_back(w[k]);
      }
    } else if (w[0] == "shift" || w[0] == "reduce") {
      Alternative a;
      a.shift = w[0] == "shift";
      a.line = n;
      if (w.size() == 2 && w[1].find(':') == std::string::npos) {
        a.category = w[1];
        a.present = g_.categories.count(a.category) > 0;
      } else if (NormaliseRule(w, 1, a.ruleText)) {
        auto it = g_.ruleByText.find(a.ruleText);
        if (it != g_.ruleByText.end()) a.rule = it->second;
        a.present = a.rule >= 0;
      } else {
        TableProblem(n, "expected: " + w[0] + " CATEGORY, or " + w[0] + " LHS: RHS...");
        continue;
      }
      if (a.shift && !row.alts.empty()) TableProblem(n, "only the first alternative can be a shift");
      row.alts.push_back(a);
    } else {
      TableProblem(n, "unknown line '" + w[0] + "'");
    }
  }
  for (const Row& row : rows_) {
    if (row.lookaheads.empty()) TableProblem(row.line, "conflict " + row.name + " has no lookahead");
    if (row.alts.size() < 2) TableProblem(row.line, "conflict " + row.name + " needs two or more alternatives");
  }
  return true;
}

bool Audit::ReadFlags(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    Problem("cannot read the rule flags " + path);
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> w = Words(line);
    if (w.size() != 3 || w[0] != "rule") continue;
    const int rule = std::stoi(w[1]) - 1;  // table numbering to report numbering
    const int f = std::stoi(w[2]);
    if (f & 1) validating_.insert(rule);
    if (f & 2) trialActions_.insert(rule);
    if (f & 4) lexerSwitches_.insert(rule);
  }
  return true;
}

// The shift alternative names a rule (or category) of which the state holds
// an item that the lookahead continues: the token stands right after the dot
// or begins what follows it.
bool Audit::ShiftItemIn(const State& st, const Alternative& alt, const std::string& token) const {
  for (const auto& [itemRule, dot] : st.items) {
    const Rule& r = g_.rules[itemRule];
    if (!(alt.category.empty() ? itemRule == alt.rule : r.lhs == alt.category)) continue;
    if (g_.Starts(r, static_cast<size_t>(dot), token)) return true;
  }
  return false;
}

bool Audit::Reduces(const Alternative& alt, int rule) const {
  return alt.category.empty() ? alt.rule == rule : g_.rules[rule].lhs == alt.category;
}

std::string Audit::Describe(const State& st, const std::string& token) const {
  std::string d;
  if (st.shifts.count(token)) {
    d += "\n    shift, by";
    for (const auto& [rule, dot] : st.items) {
      const Rule& r = g_.rules[rule];
      if (dot < static_cast<int>(r.rhs.size()) && r.rhs[dot] == token) d += "\n      " + RuleText(r);
    }
  }
  for (const Reduction& red : st.reductions)
    if (red.symbol == token && red.rule >= 0) d += "\n    reduce " + RuleText(g_.rules[red.rule]);
  return d;
}

void Audit::CheckConflicts() {
  int conflicts = 0;
  for (const State& st : g_.states) {
    std::map<std::string, std::vector<int>> reductions;  // token -> rules in report order
    for (const Reduction& red : st.reductions)
      if (red.symbol != "$default" && red.rule >= 0) reductions[red.symbol].push_back(red.rule);
    std::set<std::string> tokens;
    for (const auto& [tok, rules] : reductions) tokens.insert(tok);
    for (const std::string& tok : tokens) {
      const bool shifts = st.shifts.count(tok) > 0;
      std::vector<int> rules = reductions[tok];
      if (rules.size() + (shifts ? 1 : 0) < 2 || tok == "error") continue;
      ++conflicts;
      for (Stub& stub : stubs_)
        for (int r : rules)
          if (g_.rules[r].lhs == stub.category) {
            ++stub.found;
            break;
          }
      std::sort(rules.begin(), rules.end());  // the order in which the tables try them
      Row* match = nullptr;
      bool inOrder = false;
      for (Row& row : rows_) {
        if (!row.Covered()) continue;
        if (std::find(row.lookaheads.begin(), row.lookaheads.end(), tok) == row.lookaheads.end()) continue;
        const bool rowShift = !row.alts.empty() && row.alts[0].shift;
        if (rowShift != shifts) continue;
        if (rowShift && !ShiftItemIn(st, row.alts[0], tok)) continue;
        std::vector<const Alternative*> reduces;
        for (const Alternative& a : row.alts)
          if (!a.shift) reduces.push_back(&a);
        if (reduces.size() != rules.size()) continue;
        // The row describes the state when some order of its reductions
        // matches the rules; it is in order when its own order does.
        std::vector<size_t> perm(reduces.size());
        for (size_t i = 0; i < perm.size(); ++i) perm[i] = i;
        bool any = false, first = true;
        do {
          bool all = true;
          for (size_t i = 0; i < perm.size() && all; ++i) all = Reduces(*reduces[perm[i]], rules[i]);
          if (all) {
            any = true;
            if (first) inOrder = true;
          }
          first = false;
        } while (!any && std::next_permutation(perm.begin(), perm.end()));
        if (!any) continue;
        match = &row;
        break;
      }
      if (!match) {
        Problem("unlisted conflict in state " + std::to_string(st.number) + " on " + tok + ":" + Describe(st, tok));
        continue;
      }
      match->matched.insert(tok);
      if (!inOrder) {
        std::string order;
        for (int r : rules) order += "\n    reduce " + RuleText(g_.rules[r]);
        Problem("conflict " + match->name + " (state " + std::to_string(st.number) + " on " + tok +
                "): the alternatives are tried in another order than listed; the tables try" +
                (shifts ? std::string("\n    shift") : std::string()) + order +
                "\n  (rule order in the concatenated grammar decides the order of reductions)");
      }
    }
  }
  int covered = 0;
  for (const Row& row : rows_) {
    if (!row.Covered()) continue;
    ++covered;
    for (const std::string& la : row.lookaheads)
      if (!row.matched.count(la))
        Problem("conflict " + row.name + " (" + tablePath_ + ":" + std::to_string(row.line) +
                ") is covered by the grammar but no state has it on " + la +
                " (resolved by precedence, or the rules changed?)");
  }
  std::cout << "grammar audit: " << conflicts << " conflicts; " << covered << " of " << rows_.size()
            << " listed conflict points covered by the grammar\n";
}

void Audit::CheckDefaultReductions() {
  for (const State& st : g_.states) {
    bool hasDefault = false;
    for (const Reduction& red : st.reductions) hasDefault |= red.symbol == "$default";
    if (hasDefault && (st.reductions.size() > 1 || !st.shifts.empty()))
      Problem("state " + std::to_string(st.number) +
              " has a default reduction besides other actions (lr.default-reduction must be consistent)");
  }
}

void Audit::CheckLexerSwitches() {
  std::set<int> reduced;
  for (const State& st : g_.states)
    for (const Reduction& red : st.reductions) {
      if (!lexerSwitches_.count(red.rule)) continue;
      reduced.insert(red.rule);
      if (red.symbol != "$default" || st.reductions.size() > 1 || !st.shifts.empty())
        Problem("the lexer-switching rule " + RuleText(g_.rules[red.rule]) + " is reduced in state " +
                std::to_string(st.number) + " with other actions: the switch would come after the next token is read");
    }
  for (int rule : lexerSwitches_)
    if (rule >= 0 && rule < static_cast<int>(g_.rules.size()) && !reduced.count(rule))
      Problem("the lexer-switching rule " + RuleText(g_.rules[rule]) + " is reduced in no state");
}

void Audit::CheckStubs() {
  for (const Stub& stub : stubs_) {
    if (!g_.categories.count(stub.category)) continue;
    for (const Rule& r : g_.rules)
      if (r.lhs == stub.category && !r.rhs.empty())
        TableProblem(stub.line, "stub " + stub.category + " has a rule that is not empty (" + RuleText(r) +
                                    "): its grammar is written; replace the stub row by rows for its conflicts");
    if (stub.found != stub.conflicts)
      TableProblem(stub.line, "stub " + stub.category + " takes part in " + std::to_string(stub.found) +
                                  " conflicts, the table says " + std::to_string(stub.conflicts));
  }
}

void Audit::CheckMidRuleActions() {
  for (const Rule& r : g_.rules)
    if (r.lhs.compare(0, 2, "$@") == 0 || (!r.lhs.empty() && r.lhs[0] == '@'))
      Problem("mid-rule action (" + RuleText(r) + "): write an empty marker rule instead");
}

void Audit::CheckValidatingRules() {
  std::set<int> listed;
  for (const Validating& v : validatingRows_) {
    if (v.rule < 0) continue;  // not in the grammar yet
    listed.insert(v.rule);
    if (!validating_.count(v.rule) && !trialActions_.count(v.rule))
      TableProblem(v.line, "the validating rule " + v.ruleText + " does not confirm trials (mark it QMK_VALIDATING)");
  }
  for (int rule : validating_)
    if (rule >= 0 && rule < static_cast<int>(g_.rules.size()) && !listed.count(rule))
      Problem("the rule " + RuleText(g_.rules[rule]) +
              " confirms trials (QMK_VALIDATING) but the conflict table does not list it as validating");
}

void Audit::Check() {
  CheckMidRuleActions();
  CheckValidatingRules();
  CheckDefaultReductions();
  CheckLexerSwitches();
  CheckConflicts();
  CheckStubs();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: grammar_audit <report.xml> <conflicts.table> <rule-flags>\n";
    return 2;
  }
  Grammar g;
  std::string error;
  if (!LoadGrammar(argv[1], g, error)) {
    std::cerr << "grammar audit: " << error << "\n";
    return 1;
  }
  Audit audit(g, argv[2]);
  audit.ReadTable();
  audit.ReadFlags(argv[3]);
  audit.Check();
  return audit.problems() == 0 ? 0 : 1;
}
