// gen_tokens: turns qmk/tokens.list into the token numbering of the grammar and
// the keyword tables of the lexer.
//
//   gen_tokens <tokens.list> <outdir>
//
// writes <outdir>/qmk/token_numbers.h, <outdir>/qmk/token_tables.cpp and
// <outdir>/qmk/grammar_tokens.y. A file is only rewritten when its content
// changes, so that an edit of a comment in the list rebuilds nothing. The file
// format and the numbering rules are described at the top of tokens.list.
// Any inconsistency in the list stops the generator with exit code 1 and a
// message naming the file and line; nothing is written in that case.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Failure {
  std::string text;
};

[[noreturn]] void Fail(const std::string& where, const std::string& text) {
  throw Failure{where.empty() ? text : where + ": " + text};
}

struct Token {
  std::string name;
  int number = -1;       // -1 until pinned or assigned
  std::string pinnedAt;  // where the number was fixed; empty when unpinned
  std::string declaredAt;
};

struct KeywordRow {
  std::string word;
  unsigned long mask = 0;
  std::string token;
  std::string where;
};

struct KeywordTable {
  bool present = false;
  int first = -1;
  std::string where;  // the section line
  std::vector<KeywordRow> rows;
};

class TokenList {
public:
  explicit TokenList(std::string path) : path_(std::move(path)) {}

  void Read();
  void Resolve();
  std::string NumbersHeader() const;
  std::string TablesSource() const;
  std::string GrammarTokens() const;

private:
  std::string Where(int line) const { return path_ + ":" + std::to_string(line); }
  Token& Declare(const std::string& name, const std::string& where);
  void Pin(Token& tok, int number, const std::string& where);
  static int ParseNumber(const std::string& text, const std::string& where);
  static unsigned long ParseMask(const std::string& text, const std::string& where);
  static void CheckName(const std::string& name, const std::string& where);
  static void CheckWord(const std::string& word, const std::string& where);
  static std::string DerivedName(const std::string& prefix, const std::string& word);
  void ReadKeywordSection(KeywordTable& table, const std::string& prefix, const std::string& label);

  std::string path_;
  std::vector<std::string> lines_;
  size_t pos_ = 0;  // next line to read

  std::map<std::string, int> numbers_;  // [numbers] entries
  int first_ = 0, last_ = 0, userFigurative_ = 0;

  std::vector<Token> tokens_;             // in declaration order
  std::map<std::string, size_t> byName_;  // name -> index into tokens_
  std::set<std::string> listedInTokens_;  // names declared in [tokens]

  std::vector<KeywordRow> reserved_;
  bool reservedPresent_ = false;
  std::vector<KeywordRow> specials_;
  bool specialsPresent_ = false;
  KeywordTable sql_, cics_;

  std::vector<std::string> nameOf_;  // index number - first_; empty = free
  std::vector<int> free_;
};

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string f;
  while (in >> f) fields.push_back(f);
  return fields;
}

std::string StripComment(const std::string& line) {
  size_t hash = line.find('#');
  return hash == std::string::npos ? line : line.substr(0, hash);
}

int TokenList::ParseNumber(const std::string& text, const std::string& where) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    Fail(where, "'" + text + "' is not a decimal number");
  return std::stoi(text);
}

unsigned long TokenList::ParseMask(const std::string& text, const std::string& where) {
  if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X') ||
      text.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos)
    Fail(where, "'" + text + "' is not a 32-bit hexadecimal mask (0x...)");
  return std::stoul(text.substr(2), nullptr, 16);
}

void TokenList::CheckName(const std::string& name, const std::string& where) {
  bool ok = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) ok = false;
  if (!ok) Fail(where, "'" + name + "' is not a valid token name");
}

void TokenList::CheckWord(const std::string& word, const std::string& where) {
  bool ok = !word.empty();
  for (char c : word)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) ok = false;
  if (!ok) Fail(where, "'" + word + "' is not an upper-case keyword");
}

std::string TokenList::DerivedName(const std::string& prefix, const std::string& word) {
  std::string name = prefix + word;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

// Returns the token of that name, declaring it (unpinned) on first sight.
Token& TokenList::Declare(const std::string& name, const std::string& where) {
  auto it = byName_.find(name);
  if (it != byName_.end()) return tokens_[it->second];
  byName_[name] = tokens_.size();
  tokens_.push_back(Token{name, -1, "", where});
  return tokens_.back();
}

void TokenList::Pin(Token& tok, int number, const std::string& where) {
  if (tok.number == number) return;
  if (tok.number >= 0)
    Fail(where, tok.name + " is pinned to " + std::to_string(number) + " here but to " +
                    std::to_string(tok.number) + " at " + tok.pinnedAt);
  tok.number = number;
  tok.pinnedAt = where;
}

void TokenList::ReadKeywordSection(KeywordTable& table, const std::string& prefix,
                                   const std::string& label) {
  for (; pos_ < lines_.size(); ++pos_) {
    std::vector<std::string> f = SplitFields(StripComment(lines_[pos_]));
    if (f.empty()) continue;
    if (f[0][0] == '[') return;
    std::string where = Where(static_cast<int>(pos_ + 1));
    if (f.size() > 2) Fail(where, label + " row must be: WORD [NAME]");
    CheckWord(f[0], where);
    std::string name = f.size() == 2 ? f[1] : DerivedName(prefix, f[0]);
    CheckName(name, where);
    for (const KeywordRow& r : table.rows)
      if (r.token == name)
        Fail(where, label + " " + f[0] + " repeats the token " + name + " of " + r.where);
    table.rows.push_back(KeywordRow{f[0], 0, name, where});
  }
}

void TokenList::Read() {
  std::ifstream in(path_);
  if (!in) Fail("", "cannot open " + path_);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
  }

  enum class Section { None, Numbers, Tokens, Reserved, Specials };
  Section section = Section::None;
  for (pos_ = 0; pos_ < lines_.size();) {
    std::string where = Where(static_cast<int>(pos_ + 1));
    std::vector<std::string> f = SplitFields(StripComment(lines_[pos_]));
    if (f.empty()) {
      ++pos_;
      continue;
    }
    if (f[0][0] == '[') {
      std::string head = StripComment(lines_[pos_]);
      size_t open = head.find('['), close = head.find(']');
      if (close == std::string::npos || head.find_first_not_of(" \t", close + 1) != std::string::npos)
        Fail(where, "malformed section line");
      std::vector<std::string> h = SplitFields(head.substr(open + 1, close - open - 1));
      if (h.empty()) Fail(where, "empty section name");
      ++pos_;
      if (h[0] == "sql-keywords" || h[0] == "cics-keywords") {
        KeywordTable& t = h[0] == "sql-keywords" ? sql_ : cics_;
        if (t.present) Fail(where, "section [" + h[0] + "] appears twice");
        if (h.size() != 2) Fail(where, "section [" + h[0] + "] needs its first token number");
        t.present = true;
        t.first = ParseNumber(h[1], where);
        t.where = where;
        ReadKeywordSection(t, h[0] == "sql-keywords" ? "STK_" : "CTK_",
                           h[0] == "sql-keywords" ? "SQL keyword" : "CICS keyword");
        section = Section::None;
        continue;
      }
      if (h.size() != 1) Fail(where, "section [" + h[0] + "] takes no argument");
      if (h[0] == "numbers") section = Section::Numbers;
      else if (h[0] == "tokens") section = Section::Tokens;
      else if (h[0] == "reserved-words") section = Section::Reserved;
      else if (h[0] == "special-registers") section = Section::Specials;
      else Fail(where, "unknown section [" + h[0] + "]");
      if (section == Section::Reserved) {
        if (reservedPresent_) Fail(where, "section [reserved-words] appears twice");
        reservedPresent_ = true;
      }
      if (section == Section::Specials) {
        if (specialsPresent_) Fail(where, "section [special-registers] appears twice");
        specialsPresent_ = true;
      }
      continue;
    }
    ++pos_;
    switch (section) {
    case Section::None:
      Fail(where, "line outside any section");
    case Section::Numbers: {
      if (f.size() != 2) Fail(where, "[numbers] line must be: KEY NUMBER");
      if (f[0] != "first" && f[0] != "last" && f[0] != "user-figurative")
        Fail(where, "unknown key '" + f[0] + "' in [numbers]");
      if (numbers_.count(f[0])) Fail(where, "'" + f[0] + "' is given twice");
      numbers_[f[0]] = ParseNumber(f[1], where);
      break;
    }
    case Section::Tokens: {
      if (f.size() > 2) Fail(where, "[tokens] line must be: NAME [NUMBER]");
      CheckName(f[0], where);
      if (listedInTokens_.count(f[0]))
        Fail(where, "token " + f[0] + " is declared twice (first at " +
                        tokens_[byName_[f[0]]].declaredAt + ")");
      listedInTokens_.insert(f[0]);
      Token& tok = Declare(f[0], where);
      if (f.size() == 2) Pin(tok, ParseNumber(f[1], where), where);
      break;
    }
    case Section::Reserved:
    case Section::Specials: {
      if (f.size() < 2 || f.size() > 3) Fail(where, "keyword row must be: WORD MASK [NAME]");
      CheckWord(f[0], where);
      KeywordRow row{f[0], ParseMask(f[1], where), f.size() == 3 ? f[2] : DerivedName("RW_", f[0]), where};
      CheckName(row.token, where);
      if (section == Section::Reserved) {
        Declare(row.token, where);
        reserved_.push_back(row);
      } else {
        specials_.push_back(row);
      }
      break;
    }
    }
  }

  for (const char* key : {"first", "last", "user-figurative"})
    if (!numbers_.count(key)) Fail(path_, std::string("[numbers] lacks '") + key + "'");
  first_ = numbers_["first"];
  last_ = numbers_["last"];
  userFigurative_ = numbers_["user-figurative"];
  if (first_ < 257 || last_ < first_ || last_ > 32767)
    Fail(path_, "token numbers must satisfy 257 <= first <= last <= 32767");
  if (userFigurative_ >= first_ && userFigurative_ <= last_)
    Fail(path_, "user-figurative " + std::to_string(userFigurative_) + " lies inside first..last");
  if (!reservedPresent_) Fail(path_, "section [reserved-words] is missing");
  if (!specialsPresent_) Fail(path_, "section [special-registers] is missing");
  if (!sql_.present) Fail(path_, "section [sql-keywords FIRST] is missing");
  if (!cics_.present) Fail(path_, "section [cics-keywords FIRST] is missing");
}

void TokenList::Resolve() {
  // The keyword sections declare their tokens (in file order) and pin them to
  // FIRST + index. Declaration order only matters for unpinned tokens, which
  // these are not, so declaring them here, after the other sections, is fine.
  for (KeywordTable* t : {&sql_, &cics_})
    for (size_t i = 0; i < t->rows.size(); ++i)
      Pin(Declare(t->rows[i].token, t->rows[i].where), t->first + static_cast<int>(i), t->rows[i].where);

  for (const KeywordRow& r : specials_)
    if (!byName_.count(r.token))
      Fail(r.where, "special register " + r.word + " names the token " + r.token +
                        ", which neither [tokens] nor [reserved-words] declares");

  nameOf_.assign(static_cast<size_t>(last_ - first_ + 1), std::string());
  std::map<int, const Token*> owner;
  for (const Token& t : tokens_) {
    if (t.number < 0) continue;
    if (t.number < first_ || t.number > last_)
      Fail(t.pinnedAt, t.name + " is pinned to " + std::to_string(t.number) + ", outside " +
                           std::to_string(first_) + ".." + std::to_string(last_));
    auto [it, fresh] = owner.emplace(t.number, &t);
    if (!fresh)
      Fail(t.pinnedAt, "number " + std::to_string(t.number) + " is pinned twice: to " + it->second->name +
                           " at " + it->second->pinnedAt + " and to " + t.name);
    nameOf_[static_cast<size_t>(t.number - first_)] = t.name;
  }

  std::vector<int> freeNumbers;
  for (int n = first_; n <= last_; ++n)
    if (nameOf_[static_cast<size_t>(n - first_)].empty()) freeNumbers.push_back(n);
  size_t unpinned = 0;
  for (const Token& t : tokens_)
    if (t.number < 0) ++unpinned;
  if (unpinned > freeNumbers.size()) {
    std::string firstLeft;
    size_t k = 0;
    for (const Token& t : tokens_)
      if (t.number < 0 && k++ == freeNumbers.size()) firstLeft = t.name + " (" + t.declaredAt + ")";
    Fail(path_, "the tokens do not fit: " + std::to_string(unpinned) + " unpinned tokens but only " +
                    std::to_string(freeNumbers.size()) + " free numbers in " + std::to_string(first_) + ".." +
                    std::to_string(last_) + "; the first token left without a number is " + firstLeft);
  }
  size_t next = 0;
  for (Token& t : tokens_) {
    if (t.number >= 0) continue;
    t.number = freeNumbers[next++];
    nameOf_[static_cast<size_t>(t.number - first_)] = t.name;
  }
  free_.assign(freeNumbers.begin() + static_cast<long>(next), freeNumbers.end());
  for (int n : free_) {
    std::string filler = "TK_UNUSED_" + std::to_string(n);
    if (byName_.count(filler))
      Fail(path_, "the name " + filler + " is kept for the free number " + std::to_string(n));
  }
}

std::string CString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Hex(unsigned long v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%lx", v);
  return buf;
}

const char* kBanner = "Generated by gen_tokens from qmk/tokens.list. Do not edit.";

std::string TokenList::NumbersHeader() const {
  std::ostringstream o;
  o << "// " << kBanner << "\n"
    << "// The token numbers of the grammar, shared by the lexer, the grammar and the printers.\n"
    << "#pragma once\n\n";
  o << "enum QmkTokenNumber : int {\n";
  for (int n = first_; n <= last_; ++n) {
    const std::string& name = nameOf_[static_cast<size_t>(n - first_)];
    if (!name.empty()) o << "  " << name << " = " << n << ",\n";
  }
  o << "};\n\n";
  o << "constexpr int QMK_FIRST_TOKEN = " << first_ << ";\n"
    << "constexpr int QMK_LAST_TOKEN = " << last_ << ";\n"
    << "constexpr int QMK_TOKEN_COUNT = " << (last_ - first_ + 1) << ";  // entries of QmkTokenNames\n"
    << "// yylex returns this number for a user-defined figurative constant; it has no\n"
    << "// name and no grammar rule accepts it.\n"
    << "constexpr int QMK_USER_FIGURATIVE_TOKEN = " << userFigurative_ << ";\n\n"
    << "// Rows of the keyword tables (without their end rows).\n"
    << "constexpr int QMK_RESERVED_WORD_COUNT = " << reserved_.size() << ";\n"
    << "constexpr int QMK_SPECIAL_REGISTER_COUNT = " << specials_.size() << ";\n"
    << "constexpr int QMK_SQL_KEYWORD_COUNT = " << sql_.rows.size() << ";\n"
    << "constexpr int QMK_FIRST_SQL_KEYWORD = " << sql_.first << ";  // QmkSqlKeywordTexts[0]\n"
    << "constexpr int QMK_CICS_KEYWORD_COUNT = " << cics_.rows.size() << ";\n"
    << "constexpr int QMK_FIRST_CICS_KEYWORD = " << cics_.first << ";  // QmkCicsKeywordTexts[0]\n\n";
  o << "// Numbers of " << first_ << ".." << last_
    << " without a token (named TK_UNUSED_<number> in QmkTokenNames):";
  if (free_.empty()) o << " none";
  for (size_t i = 0; i < free_.size(); ++i) o << (i % 12 == 0 ? "\n//  " : "") << " " << free_[i];
  o << "\n";
  return o.str();
}

std::string TokenList::TablesSource() const {
  std::ostringstream o;
  o << "// " << kBanner << "\n"
    << "#include \"qmk/keyword.h\"\n\n";

  o << "const char* const QmkTokenNames[QMK_TOKEN_COUNT] = {\n";
  for (int n = first_; n <= last_; ++n) {
    const std::string& name = nameOf_[static_cast<size_t>(n - first_)];
    o << "    " << CString(name.empty() ? "TK_UNUSED_" + std::to_string(n) : name) << ",  // " << n << "\n";
  }
  o << "};\n\n";

  auto rows = [&](const std::vector<KeywordRow>& table) {
    for (const KeywordRow& r : table)
      o << "    {" << r.token << ", " << Hex(r.mask) << ", " << CString(r.word) << "},\n";
    o << "    {0, 0, nullptr},\n};\n\n";
  };
  o << "// Not const: the option \"exclude-keywords\" clears masks for the rest of a run.\n"
    << "QmkKeyword QmkReservedWords[QMK_RESERVED_WORD_COUNT + 1] = {\n";
  rows(reserved_);
  o << "const QmkKeyword QmkSpecialRegisterWords[QMK_SPECIAL_REGISTER_COUNT + 1] = {\n";
  rows(specials_);

  auto texts = [&](const KeywordTable& t, const char* decl) {
    o << decl << " = {\n";
    for (size_t i = 0; i < t.rows.size(); ++i)
      o << "    " << CString(t.rows[i].word) << ",  // " << (t.first + static_cast<int>(i)) << " "
        << t.rows[i].token << "\n";
    o << "};\n\n";
  };
  texts(sql_, "const char* const QmkSqlKeywordTexts[QMK_SQL_KEYWORD_COUNT]");
  texts(cics_, "const char* const QmkCicsKeywordTexts[QMK_CICS_KEYWORD_COUNT]");
  return o.str();
}

std::string TokenList::GrammarTokens() const {
  std::ostringstream o;
  o << "/* " << kBanner << " */\n";
  for (int n = first_; n <= last_; ++n) {
    const std::string& name = nameOf_[static_cast<size_t>(n - first_)];
    if (!name.empty()) o << "%token " << name << " " << n << "\n";
  }
  return o.str();
}

// Writes the file unless it already holds exactly this content.
void WriteIfChanged(const std::filesystem::path& file, const std::string& content) {
  {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      std::ostringstream old;
      old << in.rdbuf();
      if (old.str() == content) return;
    }
  }
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush()) Fail("", "cannot write " + tmp.string());
  }
  std::filesystem::rename(tmp, file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gen_tokens <tokens.list> <outdir>\n";
    return 2;
  }
  try {
    TokenList list(argv[1]);
    list.Read();
    list.Resolve();
    std::filesystem::path dir = std::filesystem::path(argv[2]) / "qmk";
    std::string header = list.NumbersHeader();
    std::string tables = list.TablesSource();
    std::string grammar = list.GrammarTokens();
    WriteIfChanged(dir / "token_numbers.h", header);
    WriteIfChanged(dir / "token_tables.cpp", tables);
    WriteIfChanged(dir / "grammar_tokens.y", grammar);
  } catch (const Failure& f) {
    std::cerr << "gen_tokens: error: " << f.text << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "gen_tokens: error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
