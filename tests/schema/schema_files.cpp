/*
 * Turns MOF class text, MOF instance text and sfcb registration text into the structs declared in
 * the header. Tokenize builds the whole token list up front. A Parser then walks that list with
 * one index, offering peek, take-if-matching and expect-or-throw steps. ReadClass and
 * ReadMofInstances chain those steps into declarations, and ClassesByName and SuperclassesOf index
 * the classes and follow their superclass links. Registration text is read line by line without
 * the tokenizer, and parse errors throw std::runtime_error carrying the line number.
 */
#include "schema_files.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace schema_test {
namespace {

// One lexical unit; line is the line counter at the moment the token is pushed, so the End token
// carries the last line of the text for messages at end of input.
struct Token {
  enum Kind { Identifier, String, Number, Punct, End } kind;
  std::string text;
  int line;
};

// Splits MOF text into identifiers, strings (adjacent ones joined, escapes
// resolved), numbers and single punctuation characters. Comments and
// #pragma lines are dropped.
std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> tokens;
  int line = 1;
  std::size_t i = 0;
  // Captures line by reference, so each message reports the line reached when the error is found,
  // not where the token began.
  const auto fail = [&](const std::string& what) {
    throw std::runtime_error("MOF line " + std::to_string(line) + ": " + what);
  };
  while (i < text.size()) {
    const char c = text[i];
    // Newlines are handled before the general whitespace branch so that they advance the line
    // counter.
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (text.compare(i, 2, "//") == 0 || c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (text.compare(i, 2, "/*") == 0) {
      // Newlines inside a block comment are counted here, since the scan jumps past the comment in
      // one step and later tokens would otherwise get too small a line.
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) fail("unterminated comment");
      for (std::size_t k = i; k < end; ++k) line += text[k] == '\n';
      i = end + 2;
    } else if (c == '"') {
      std::string value;
      // A backslash makes the next character literal: the MOF text "a\"b" gives a"b, and "\n"
      // gives the letter n, not a line break.
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\n') fail("line break in a string");
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        value += text[i];
      }
      // Reached when the text ends before a closing quote, including a trailing backslash that
      // swallowed the last character.
      if (i >= text.size()) fail("unterminated string");
      ++i;
      // Adjacent strings become one token whenever the previous token is a String, even with
      // whitespace or comments between them: "ab" "cd" yields "abcd" with the first string's line.
      if (!tokens.empty() && tokens.back().kind == Token::String) {
        tokens.back().text += value;
      } else {
        tokens.push_back({Token::String, value, line});
      }
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t end = i;
      while (end < text.size() &&
             (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
        ++end;
      }
      tokens.push_back({Token::Identifier, text.substr(i, end - i), line});
      i = end;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+') {
      // A number starts with a digit or a sign and runs over letters and digits, so "-12" and
      // "0x1F" are each one token.
      std::size_t end = i + 1;
      while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
      tokens.push_back({Token::Number, text.substr(i, end - i), line});
      i = end;
    } else {
      // Any other character is its own token, so "[]" reaches the parser as "[" then "]".
      tokens.push_back({Token::Punct, std::string(1, c), line});
      ++i;
    }
  }
  // The End sentinel lets Peek and Next read one past the last real token without bounds checks.
  tokens.push_back({Token::End, "", line});
  return tokens;
}

// Byte-wise ASCII case folding, used so MOF keywords such as class, REF, NULL and true match in
// any case.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Cursor over the token list: at_ indexes the next unconsumed token, and Next never moves past
// End, so loops that check AtEnd cannot run off the vector.
class Parser {
 public:
  explicit Parser(const std::string& text) : tokens_(Tokenize(text)) {}

  bool AtEnd() const { return Peek().kind == Token::End; }
  const Token& Peek() const { return tokens_[at_]; }
  const Token& Next() {
    const Token& token = tokens_[at_];
    // Staying on End means repeated Next calls keep returning End instead of reading past the
    // sentinel.
    if (token.kind != Token::End) ++at_;
    return token;
  }
  // Compares the whole token text, so only single-character punctuation can ever match.
  bool TakePunct(const char* punct) {
    if (Peek().kind == Token::Punct && Peek().text == punct) {
      ++at_;
      return true;
    }
    return false;
  }
  // Case-insensitive, so "Class" and "CLASS" both satisfy TakeWord("class").
  bool TakeWord(const char* word) {
    if (Peek().kind == Token::Identifier && EqualsIgnoringCase(Peek().text, word)) {
      ++at_;
      return true;
    }
    return false;
  }
  void ExpectPunct(const char* punct) {
    if (!TakePunct(punct)) Fail(std::string("expected '") + punct + "'");
  }
  void ExpectWord(const char* word) {
    if (!TakeWord(word)) Fail(std::string("expected ") + word);
  }
  // Keywords are not reserved; any identifier, even "class", is accepted as a name.
  std::string Identifier() {
    if (Peek().kind != Token::Identifier) Fail("expected a name");
    return Next().text;
  }
  // Reports the line and text of the current unconsumed token; at end of input that text is empty.
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("MOF line " + std::to_string(Peek().line) + ": " + what + " at '" +
                             Peek().text + "'");
  }

  // A qualifier list "[Name, Name (values), ...]", if one follows: the
  // names, values skipped.
  std::set<std::string> Qualifiers() {
    std::set<std::string> names;
    // No "[" means no qualifiers, and nothing is consumed.
    if (!TakePunct("[")) return names;
    do {
      std::string name = Identifier();
      // Lowercased so callers can test for "key" and "association" regardless of how the file
      // spells them.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      names.insert(name);
      // Values are skipped up to the first closing bracket without nesting; "[Key, ValueMap
      // {"1","2"}]" yields {"key","valuemap"}.
      if (TakePunct("(")) {
        while (!TakePunct(")")) {
          // Without this check an unclosed value would loop forever, because Next stays on End.
          if (AtEnd()) Fail("unterminated qualifier value");
          Next();
        }
      } else if (TakePunct("{")) {
        while (!TakePunct("}")) {
          if (AtEnd()) Fail("unterminated qualifier value");
          Next();
        }
      }
    } while (TakePunct(","));
    ExpectPunct("]");
    return names;
  }

  // "Type [REF] Name" of a property or a parameter.
  MofProperty TypedName() {
    MofProperty typed;
    typed.type = Identifier();
    // REF sits between type and name, as in "CIM_Foo REF Antecedent".
    typed.isRef = TakeWord("REF");
    typed.name = Identifier();
    // Only empty brackets mark an array; a size such as "[3]" fails at ExpectPunct.
    if (TakePunct("[")) {
      ExpectPunct("]");
      typed.isArray = true;
    }
    return typed;
  }

  MofValue Value() {
    MofValue value;
    if (TakeWord("NULL")) {
      value.isNull = true;
    } else if (TakePunct("{")) {
      value.isArray = true;
      // "{}" gives an array with no items.
      if (!TakePunct("}")) {
        do {
          value.items.push_back(Scalar());
        } while (TakePunct(","));
        ExpectPunct("}");
      }
    } else {
      // A scalar value is stored as a one-item list, which MofInstance::text relies on.
      value.items.push_back(Scalar());
    }
    return value;
  }

 private:
  // Returns the token text as written, so "TRUE" keeps its case and numbers stay unparsed text.
  std::string Scalar() {
    const Token& token = Peek();
    if (token.kind == Token::String || token.kind == Token::Number ||
        (token.kind == Token::Identifier &&
         (EqualsIgnoringCase(token.text, "true") || EqualsIgnoringCase(token.text, "false")))) {
      return Next().text;
    }
    // Fail never returns, so no return statement is needed after it.
    Fail("expected a value");
  }

  std::vector<Token> tokens_;
  std::size_t at_ = 0;
};

// Starts at the class name: the caller has already read the qualifiers and the "class" keyword.
MofClass ReadClass(Parser& parser, const std::set<std::string>& qualifiers) {
  MofClass mofClass;
  mofClass.name = parser.Identifier();
  mofClass.isAssociation = qualifiers.count("association") > 0;
  if (parser.TakePunct(":")) mofClass.superclass = parser.Identifier();
  parser.ExpectPunct("{");
  while (!parser.TakePunct("}")) {
    const std::set<std::string> memberQualifiers = parser.Qualifiers();
    // Every member is first read as "Type [REF] Name"; only a following "(" turns it into a
    // method.
    MofProperty member = parser.TypedName();
    if (parser.TakePunct("(")) {
      // A method keeps just the name and type of that header; its isRef and isArray flags are
      // dropped.
      MofMethod method{member.name, member.type, {}};
      if (!parser.TakePunct(")")) {
        do {
          // Parameter qualifiers are read and discarded.
          parser.Qualifiers();
          method.parameters.push_back(parser.TypedName());
        } while (parser.TakePunct(","));
        parser.ExpectPunct(")");
      }
      mofClass.methods.push_back(method);
    } else {
      // Key marking applies only to properties, from the qualifiers read before the member.
      member.isKey = memberQualifiers.count("key") > 0;
      // A default value is parsed to move past it, then discarded.
      if (parser.TakePunct("=")) parser.Value();
      mofClass.properties.push_back(member);
    }
    parser.ExpectPunct(";");
  }
  // A class body closes with "};", so both the brace and this semicolon are required.
  parser.ExpectPunct(";");
  return mofClass;
}

std::string Trimmed(const std::string& text) {
  // Trims spaces, tabs and CR, so CRLF files read like LF ones; a blank line returns "".
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  // "  a b\r" becomes "a b".
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

// Linear, case-sensitive search returning the first match, or nullptr when none.
const MofProperty* MofClass::property(const std::string& wanted) const {
  for (const MofProperty& p : properties) {
    if (p.name == wanted) return &p;
  }
  return nullptr;
}

const MofMethod* MofClass::method(const std::string& wanted) const {
  for (const MofMethod& m : methods) {
    if (m.name == wanted) return &m;
  }
  return nullptr;
}

std::vector<std::string> MofClass::keyNames() const {
  std::vector<std::string> keys;
  for (const MofProperty& p : properties) {
    if (p.isKey) keys.push_back(p.name);
  }
  return keys;
}

// On duplicate property names the first one wins; a missing name throws.
const MofValue& MofInstance::value(const std::string& name) const {
  for (const auto& property : properties) {
    if (property.first == name) return property.second;
  }
  throw std::runtime_error("instance of " + className + " has no " + name);
}

const std::string& MofInstance::text(const std::string& name) const {
  const MofValue& v = value(name);
  if (v.isNull || v.isArray) throw std::runtime_error(className + "." + name + " is no scalar");
  // front() is safe: a value that is neither NULL nor an array always holds exactly one parsed
  // scalar.
  return v.items.front();
}

// Only class declarations are accepted; an "instance of" fails at ExpectWord. Empty text gives an
// empty vector.
std::vector<MofClass> ReadMofClasses(const std::string& text) {
  Parser parser(text);
  std::vector<MofClass> classes;
  while (!parser.AtEnd()) {
    const std::set<std::string> qualifiers = parser.Qualifiers();
    parser.ExpectWord("class");
    classes.push_back(ReadClass(parser, qualifiers));
  }
  return classes;
}

std::map<std::string, MofClass> ClassesByName(const std::vector<MofClass>& classes) {
  std::map<std::string, MofClass> byName;
  for (const MofClass& c : classes) byName[c.name] = c;
  return byName;
}

std::vector<std::string> SuperclassesOf(const std::string& name,
                                        const std::map<std::string, MofClass>& classes) {
  std::vector<std::string> chain;
  // Follows superclass links until a class has none or is missing from the map, so the last name
  // listed may be undeclared: with A:B, B:C and no C, the chain is {"B","C"}.
  for (auto found = classes.find(name);
       found != classes.end() && !found->second.superclass.empty();
       found = classes.find(found->second.superclass)) {
    chain.push_back(found->second.superclass);
    // A chain longer than the map can only come from a loop: with A:B and B:A it reaches B, A, B,
    // and 3 > 2 throws.
    if (chain.size() > classes.size()) throw std::runtime_error("superclass cycle at " + name);
  }
  return chain;
}

bool IsSameOrSubclass(const std::string& name, const std::string& ancestor,
                      const std::map<std::string, MofClass>& classes) {
  // Equality holds even when name is not declared in classes.
  if (name == ancestor) return true;
  for (const std::string& superclass : SuperclassesOf(name, classes)) {
    if (superclass == ancestor) return true;
  }
  return false;
}

std::vector<MofInstance> ReadMofInstances(const std::string& text) {
  Parser parser(text);
  std::vector<MofInstance> instances;
  while (!parser.AtEnd()) {
    // Qualifiers before an instance are read and discarded.
    parser.Qualifiers();
    parser.ExpectWord("instance");
    parser.ExpectWord("of");
    MofInstance instance;
    instance.className = parser.Identifier();
    parser.ExpectPunct("{");
    while (!parser.TakePunct("}")) {
      std::string name = parser.Identifier();
      parser.ExpectPunct("=");
      // Property names are not checked against any class, and duplicates are kept.
      instance.properties.emplace_back(std::move(name), parser.Value());
      parser.ExpectPunct(";");
    }
    parser.ExpectPunct(";");
    instances.push_back(std::move(instance));
  }
  return instances;
}

std::vector<SfcbRegistration> ReadSfcbRegistrations(const std::string& text) {
  std::vector<SfcbRegistration> registrations;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Line numbers count every line, skipped ones included, so error messages match the file.
  while (std::getline(lines, line)) {
    ++number;
    line = Trimmed(line);
    // "#" starts a comment only as the first non-blank character.
    if (line.empty() || line[0] == '#') continue;
    // "[CIM_Foo]" opens a new stanza named CIM_Foo; the following key lines fill it.
    if (line.front() == '[' && line.back() == ']') {
      registrations.push_back(SfcbRegistration{});
      registrations.back().className = line.substr(1, line.size() - 2);
      continue;
    }
    const std::size_t colon = line.find(':');
    // A key line before any stanza, or a line without a colon, is rejected.
    if (registrations.empty() || colon == std::string::npos) {
      throw std::runtime_error("registration line " + std::to_string(number) + ": " + line);
    }
    const std::string key = Trimmed(line.substr(0, colon));
    std::istringstream words(line.substr(colon + 1));
    std::vector<std::string> values;
    // Values split on whitespace: "type: instance method" gives {"instance","method"}.
    for (std::string word; words >> word;) values.push_back(word);
    SfcbRegistration& current = registrations.back();
    // provider and location need exactly one word; any other count or unknown key falls through to
    // the throw. A repeated line overwrites the earlier value.
    if (key == "provider" && values.size() == 1) {
      current.provider = values[0];
    } else if (key == "location" && values.size() == 1) {
      current.location = values[0];
    } else if (key == "type") {
      // type and namespace accept any number of words, zero included, and sets drop duplicates.
      current.types.insert(values.begin(), values.end());
    } else if (key == "namespace") {
      current.namespaces.insert(values.begin(), values.end());
    } else {
      throw std::runtime_error("registration line " + std::to_string(number) + ": " + line);
    }
  }
  return registrations;
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path);
  // An unopenable path throws; otherwise the whole stream is copied through rdbuf.
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace schema_test
