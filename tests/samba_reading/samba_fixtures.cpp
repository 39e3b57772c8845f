/*
 * Test support for checking that the providers read a Samba configuration the way Samba itself
 * does. Each fixture lays an smb.conf text plus any included files into the simulated host.
 * `FromProviders` turns the providers' enumerated instances into a `Served` value, and
 * `FromTestparm` turns testparm's printed result into the same shape, so the two can be compared
 * and printed with `PrintTo`. `GeneratedMix` adds seeded random configurations to the hand-written
 * fixtures. `CallMethod`, `Goal` and `TheShare` build method calls on the export service.
 */
#include "samba_fixtures.h"

#include <algorithm>
#include <random>
#include <sstream>

namespace samba_reading {
namespace {

// Namespace used for every enumeration and object path in this file.
constexpr const char* kNameSpace = "root/cimv2";
// The constructor grants this principal its privilege, and `Admin` uses it for every provider
// request.
constexpr const char* kPrincipal = "sambaadmin";

cmpihost::Context Admin() { return cmpihost::Context::Principal(kPrincipal); }

// Expected share with empty comment, read-only on and ACL inheritance off unless given; the access
// values stay whatever `ShareValues` starts with.
ShareValues S(std::string name, std::string path, std::string comment = "", bool readOnly = true,
              bool inheritAcls = false) {
  return {std::move(name), std::move(path), std::move(comment), readOnly, inheritAcls};
}

// `share` with the access values `access` in place of the defaults.
ShareValues A(ShareValues share, const AccessValues& access) {
  // `at` rather than `[]`: a parameter name that is not already a key of `share.access` throws
  // std::out_of_range instead of adding a stray key.
  for (const auto& [parameter, elements] : access) share.access.at(parameter) = elements;
  return share;
}

// Decides how `AccessOf` reads the CIM property, how `FromTestparm` parses testparm's text, and
// whether `DefaultAccess` uses `byDefault`.
enum class Kind { List, Boolean, Number };

// Pairs a Samba parameter name, the key of `AccessValues`, with the CIM property that carries it.
struct AccessParameter {
  const char* samba;
  const char* property;
  Kind kind;
  const char* byDefault;  // a boolean's or number's
};

// `AccessOf`, `DefaultAccess` and `FromTestparm` all walk this table, so each of them yields
// exactly these eleven keys; lists default to empty, so their `byDefault` is unused.
const AccessParameter kAccessParameters[] = {
    {"valid users", "ValidUsers", Kind::List, ""},
    {"invalid users", "InvalidUsers", Kind::List, ""},
    {"read list", "ReadList", Kind::List, ""},
    {"write list", "WriteList", Kind::List, ""},
    {"admin users", "AdminUsers", Kind::List, ""},
    {"guest ok", "GuestOK", Kind::Boolean, "No"},
    {"guest only", "GuestOnly", Kind::Boolean, "No"},
    {"browseable", "Browseable", Kind::Boolean, "Yes"},
    {"hosts allow", "HostsAllow", Kind::List, ""},
    {"hosts deny", "HostsDeny", Kind::List, ""},
    {"max connections", "MaxConnections", Kind::Number, "0"},
};

// The access values of a share instance.
AccessValues AccessOf(const cmpihost::ValueList& properties) {
  AccessValues access;
  for (const AccessParameter& parameter : kAccessParameters) {
    // `operator[]` creates an empty vector, so list elements below are appended to nothing
    // earlier.
    std::vector<std::string>& elements = access[parameter.samba];
    if (!properties.has(parameter.property)) {
      // A missing property becomes a marker that equals no default and no testparm value, so the
      // comparison fails and `PrintTo` shows it.
      elements = {"<absent>"};
      continue;
    }
    const cmpihost::Value& value = properties.at(parameter.property);
    switch (parameter.kind) {
      case Kind::List:
        for (const cmpihost::Value& element : value.asArray()) elements.push_back(element.asString());
        break;
      case Kind::Boolean:
        // Same spellings as `byDefault` and as testparm prints, so the three sources compare
        // equal.
        elements = {value.asBool() ? "Yes" : "No"};
        break;
      case Kind::Number:
        // Written in decimal, so a file value of 0x10 compares as "16".
        elements = {std::to_string(value.asUnsigned())};
        break;
    }
  }
  return access;
}

// Defaults are upper case because workgroup and NetBIOS names are expected in capitals.
Served Shares(std::vector<ShareValues> shares, std::string workgroup = "WORKGROUP",
              std::string netbiosName = "SIMHOST") {
  return {std::move(shares), std::move(workgroup), std::move(netbiosName)};
}

// ASCII-only lowering; `GeneratedMix` uses it to tell whether a copy source names the same share
// in another letter case.
std::string Lower(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

}  // namespace

AccessValues DefaultAccess() {
  AccessValues access;
  for (const AccessParameter& parameter : kAccessParameters) {
    // A list defaults to no elements, and a boolean or number to the single element `byDefault`,
    // e.g. {"No"} for guest ok.
    access[parameter.samba] = parameter.kind == Kind::List ? std::vector<std::string>{}
                                                           : std::vector<std::string>{parameter.byDefault};
  }
  return access;
}

// Prints only the access parameters that differ from `DefaultAccess`, with each element in angle
// brackets so empty ones stay visible, e.g. ` write list=<one><><two>`.
void PrintTo(const ShareValues& s, std::ostream* out) {
  *out << "[" << s.name << "] path=" << s.path << " comment=" << s.comment << " ro=" << s.readOnly
       << " inherit=" << s.inheritAcls;
  const AccessValues defaults = DefaultAccess();
  for (const auto& [parameter, elements] : s.access) {
    // `at` throws if the share carries a parameter that is not in `kAccessParameters`.
    if (elements == defaults.at(parameter)) continue;
    *out << " " << parameter << "=";
    for (const std::string& element : elements) *out << "<" << element << ">";
  }
}

// Header line with workgroup and NetBIOS name, then each share on its own indented line.
void PrintTo(const Served& served, std::ostream* out) {
  *out << "workgroup=" << served.workgroup << " netbios=" << served.netbiosName;
  for (const ShareValues& share : served.shares) {
    *out << "\n  ";
    PrintTo(share, out);
  }
}

const std::vector<Fixture>& Fixtures() {
  // Built once on first call. Each entry gives a description, the smb.conf text, included files as
  // path and content, the expected `Served`, and a line Samba refuses (empty if none); the
  // expected values are those of the file as if that line were gone. In the max connections case,
  // 2147483648 and -1 give no limit, 4294967297 gives 1, 12abc gives 12 and 010 reads as octal 8.
  static const std::vector<Fixture> fixtures = {
      {"global and globals, any letter case and blanks, head the global section",
       "[GLOBALS]\n\tworkgroup = one\n[data]\n\tpath = /srv/data\n[ Glo bal ]\n\tnetbios name = two\n",
       {},
       Shares({S("data", "/srv/data")}, "ONE", "TWO"), ""},
      {"lines before the first header are global",
       "workgroup = early\nread only = no\n[data]\n\tpath = /srv/data\n",
       {},
       Shares({S("data", "/srv/data", "", false)}, "EARLY"), ""},
      {"parameter names ignore letter case and blanks",
       "[data]\n\tPATH = /srv/data\n\tRead Only = no\n\tInheritACLs = yes\n\tCom ment = spaced\n",
       {},
       Shares({S("data", "/srv/data", "spaced", false, true)}), ""},
      {"synonyms, the inverted ones included",
       "[a]\n\tdirectory = /srv/a\n\twritable = yes\n[b]\n\twriteable = no\n[c]\n\twrite ok = yes\n",
       {},
       Shares({S("a", "/srv/a", "", false), S("b", ""), S("c", "", "", false)}), ""},
      {"boolean words in any letter case",
       "[a]\n\tread only = OFF\n\tinherit acls = On\n[b]\n\tread only = 0\n\tinherit acls = TRUE\n"
       "[c]\n\tread only = False\n\tinherit acls = 1\n[d]\n\tread only = yes\n\tinherit acls = no\n",
       {},
       Shares({S("a", "", "", false, true), S("b", "", "", false, true), S("c", "", "", false, true),
               S("d", "", "", true, false)}), ""},
      {"a malformed boolean: Samba refuses the file, the line reads as absent",
       "[a]\n\tread only = no\n\tread only = maybe\n[b]\n\tpath = /srv/b\n",
       {},
       Shares({S("a", "", "", false), S("b", "/srv/b")}),
       "read only = maybe"},
      {"the last line wins, under any name",
       "[a]\n\tcomment = one\n\tcomment = two\n\tread only = no\n\twritable = no\n",
       {},
       Shares({S("a", "", "two", true)}), ""},
      {"the global section sets the defaults of the shares after it; Samba's own defaults before",
       "[a]\n\tpath = /a\n[global]\n\tread only = no\n\tinherit acls = yes\n\tcomment = general\n[b]\n\tpath = /b\n",
       {},
       Shares({S("a", "/a"), S("b", "/b", "general", false, true)}), ""},
      {"sections of one name in any letter case are one share",
       "[data]\n\tpath = /one\n[other]\n[DATA]\n\tcomment = c\n\tpath = /two\n",
       {},
       Shares({S("data", "/two", "c"), S("other", "")}), ""},
      {"copy brings in an earlier share's parameters that the share has not set itself",
       "[base]\n\tpath = /base\n\tcomment = base\n\tread only = no\n"
       "[c1]\n\tcopy = base\n\tcomment = own\n[c2]\n\tcomment = first\n\tcopy = BASE\n",
       {},
       Shares({S("base", "/base", "base", false), S("c1", "/base", "own", false), S("c2", "/base", "first", false)}), ""},
      {"copy of an unknown share: Samba refuses the file",
       "[a]\n\tpath = /a\n\tcopy = nosuch\n[b]\n\tpath = /b\n",
       {},
       Shares({S("a", "/a"), S("b", "/b")}),
       "copy = nosuch"},
      {"a line ending in a backslash goes on on the next",
       "[a]\n\tcomment = one \\\n   two\n\tpa\\\nth = /srv/\\\na\n[b\\\n]\n\tread only = \\\n no\n",
       {},
       Shares({S("a", "/srv/a", "one two"), S("b", "", "", false)}), ""},
      {"a joined line that still ends in a backslash goes on too",
       "[a\\\\\n\nc]\n\tpath = /c\n\tcomment = x\\\\\n  \n and more\n[d]\n\tpath = /d\n",
       {},
       Shares({S("ac", "/c", "x and more"), S("d", "/d")}), ""},
      {"a comment line does not go on",
       "[a]\n# note \\\n\tpath = /srv/a\n",
       {},
       Shares({S("a", "/srv/a")}), ""},
      {"include reads the file at that point, headers and all",
       "[a]\n\tpath = /a\n\tinclude = /etc/samba-included/one.conf\n\tread only = no\n[b]\n\tpath = /b\n",
       {{"/etc/samba-included/one.conf", "\tcomment = from the included file\n[inc]\n\tpath = /inc\n"}},
       Shares({S("a", "/a", "from the included file"), S("inc", "/inc", "", false), S("b", "/b")}), ""},
      {"include of a name with a substitution, or of a missing file, reads nothing",
       "[a]\n\tinclude = /etc/samba-included/%U.conf\n\tpath = /a\n\tinclude = /etc/samba-included/none.conf\n",
       {},
       Shares({S("a", "/a")}), ""},
      {"header names: up to the first ], blank runs as one",
       "[data] trailing text\n\tpath = /d\n[ spaced   name ]\n\tpath = /s\n",
       {},
       Shares({S("data", "/d"), S(" spaced name ", "/s")}), ""},
      {"a header whose blank runs differ goes on with the same share",
       "[do  x]\n\tpath = /a\n[other]\n[DO \t x]\n\tcomment = c\n",
       {},
       Shares({S("do x", "/a", "c"), S("other", "")}), ""},
      {"comments, semicolon lines and lines without =",
       "[a]\n; path = /no\n# comment = no\n\tjunk line\n\tpath = /a\n",
       {},
       Shares({S("a", "/a")}), ""},
      {"runs of blanks in a value count as one",
       "[a]\n\tcomment = many    blanks \t here\n\tpath = /srv/two  words\n",
       {},
       Shares({S("a", "/srv/two words", "many blanks here")}), ""},
      {"workgroup and NetBIOS name in capitals; a global parameter in a share is ignored",
       "[global]\n\tworkgroup = lower\n[a]\n\tworkgroup = ignored\n\tnetbios name = ignored\n",
       {},
       Shares({S("a", "")}, "LOWER"), ""},
      {"access parameters under every name; lists split at blanks, commas and semicolons",
       "[a]\n\tvalid users = alice,@staff \"@Domain Users\" +unix &nis bob;carol\n\tinvalid users = root\n"
       "\tread list = ro1, ro2\n\twrite list = \"a b\",c\n\tadmin users = adm\n\tpublic = yes\n"
       "\tonly guest = yes\n\tbrowsable = no\n\tallow hosts = 10.0.0.0/8 EXCEPT 10.1.1.1, 192.168.1.\n"
       "\tdeny hosts = ALL\n\tmax connections = 7\n"
       "[b]\n\tGuest OK = yes\n\tguest only = no\n\tbrowseable = yes\n\thosts allow = 127.0.0.1\n"
       "\thosts deny = 0.0.0.0/0\n\tMaxConnections = 0x10\n",
       {},
       Shares({A(S("a", ""), {{"valid users", {"alice", "@staff", "@Domain Users", "+unix", "&nis", "bob", "carol"}},
                              {"invalid users", {"root"}},
                              {"read list", {"ro1", "ro2"}},
                              {"write list", {"a b", "c"}},
                              {"admin users", {"adm"}},
                              {"guest ok", {"Yes"}},
                              {"guest only", {"Yes"}},
                              {"browseable", {"No"}},
                              {"hosts allow", {"10.0.0.0/8", "EXCEPT", "10.1.1.1", "192.168.1."}},
                              {"hosts deny", {"ALL"}},
                              {"max connections", {"7"}}}),
               A(S("b", ""), {{"guest ok", {"Yes"}},
                              {"hosts allow", {"127.0.0.1"}},
                              {"hosts deny", {"0.0.0.0/0"}},
                              {"max connections", {"16"}}})}), ""},
      {"the global section's access values are the defaults of the shares after it; an empty list overrides",
       "[a]\n\tpath = /a\n[global]\n\tvalid users = gu1, gu2\n\thosts deny = badhost\n\tguest ok = yes\n"
       "\tmax connections = 3\n[b]\n\tpath = /b\n[c]\n\tvalid users =\n\thosts deny =\n\tpublic = no\n",
       {},
       Shares({S("a", "/a"),
               A(S("b", "/b"), {{"valid users", {"gu1", "gu2"}}, {"hosts deny", {"badhost"}}, {"guest ok", {"Yes"}},
                                {"max connections", {"3"}}}),
               A(S("c", ""), {{"max connections", {"3"}}})}), ""},
      {"double quotes in a list: dropped wherever they stand, no escapes, an open one runs to the end",
       "[a]\n\tvalid users = a\"b c\"d \"x;y\",z 'q r' \"open  quote\n\twrite list = one \"\" \"\"two \\x\n"
       "\tadmin users = abc \"\n",
       {},
       Shares({A(S("a", ""), {{"valid users", {"ab cd", "x;y", "z", "'q", "r'", "open quote"}},
                              {"write list", {"one", "", "two", "\\x"}},
                              {"admin users", {"abc", ""}}})}), ""},
      {"max connections as Samba reads numbers; below 1 is no limit",
       "[a]\n\tmax connections = abc\n[b]\n\tmax connections = -1\n[c]\n\tmax connections = 2147483648\n"
       "[d]\n\tmax connections = 4294967297\n[e]\n\tmax connections = 12abc\n[f]\n\tmax connections =\n"
       "[g]\n\tmax connections = 010\n",
       {},
       Shares({S("a", ""), S("b", ""), S("c", ""), A(S("d", ""), {{"max connections", {"1"}}}),
               A(S("e", ""), {{"max connections", {"12"}}}), S("f", ""), A(S("g", ""), {{"max connections", {"8"}}})}),
       ""},
      {"the last line wins across synonyms; copy brings access values too",
       "[a]\n\tguest ok = yes\n\tpublic = no\n\tallow hosts = one\n\thosts allow = two\n\tvalid users = x\n"
       "[c]\n\tcopy = a\n\tvalid users = own\n[d]\n\tcopy = a\n",
       {},
       Shares({A(S("a", ""), {{"hosts allow", {"two"}}, {"valid users", {"x"}}}),
               A(S("c", ""), {{"hosts allow", {"two"}}, {"valid users", {"own"}}}),
               A(S("d", ""), {{"hosts allow", {"two"}}, {"valid users", {"x"}}})}), ""},
      {"a malformed access boolean: Samba refuses the file, the line reads as absent",
       "[a]\n\tbrowseable = no\n\tbrowseable = hidden\n[b]\n\tguest ok = yes\n",
       {},
       Shares({A(S("a", ""), {{"browseable", {"No"}}}), A(S("b", ""), {{"guest ok", {"Yes"}}})}),
       "browseable = hidden"},
  };
  return fixtures;
}

// Same seed, same text: all randomness comes from the one `mt19937`, consumed in a fixed order.
std::string GeneratedMix(unsigned seed) {
  std::mt19937 random(seed);
  // Uniform enough for test data; `from` must not be empty, since the index is `random() %
  // from.size()`.
  const auto pick = [&random](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  const std::vector<std::string> names = {"data", "Data", "docs", "home dir", "PUBLIC", "public", "scratch"};
  const std::vector<std::string> readOnly = {"read only", "Read Only", "readonly", "writable", "writeable",
                                             "write ok", "WRITE OK"};
  const std::vector<std::string> inherit = {"inherit acls", "Inherit ACLs", "inheritacls"};
  const std::vector<std::string> path = {"path", "Path", "directory"};
  const std::vector<std::string> words = {"yes", "no", "True", "false", "1", "0", "ON", "off"};
  const std::vector<std::string> indent = {"", "\t", "  "};
  const std::vector<std::string> listNames = {"valid users", "Invalid Users", "read list", "writelist", "admin users",
                                              "hosts allow", "allow hosts", "hosts deny", "deny hosts"};
  // No list of one empty element: testparm prints it as an empty list.
  const std::vector<std::string> lists = {"alice, @staff", "\"@Domain Users\" bob", "+unix;&nis", "",
                                          "10.0.0.0/8 EXCEPT 10.1.1.1", "a\"b c\"d", "x , y", "\"\" z"};
  const std::vector<std::string> booleanNames = {"guest ok", "public", "guest only", "only guest", "browseable",
                                                 "Browsable"};
  // Hex, negative, non-numeric and empty numbers, to exercise how Samba reads them.
  const std::vector<std::string> numbers = {"0", "7", "0x10", "-1", "abc", ""};
  // Names of the non-global sections written so far; copy only names one of these, so it never
  // refers to an unknown share, which Samba would refuse.
  std::vector<std::string> made;

  std::ostringstream out;
  // Half the time a parameter comes before the first header, so it lands in the global section.
  if (random() % 2) out << "workgroup = early" << random() % 10 << "\n";
  // Between 3 and 8 sections.
  const int sections = 3 + static_cast<int>(random() % 6);
  for (int s = 0; s < sections; ++s) {
    // About one section in five is global, under one of two spellings.
    const bool global = random() % 5 == 0;
    const std::string name = global ? pick({"global", "Globals"}) : pick(names);
    // One header in three is preceded by a comment line.
    out << (random() % 3 == 0 ? "\n# section\n" : "\n") << "[" << name << "]\n";
    // Between 1 and 5 parameter lines per section.
    const int lines = 1 + static_cast<int>(random() % 5);
    for (int l = 0; l < lines; ++l) {
      out << pick(indent);
      // Nine cases; case 8 falls to `default`.
      switch (random() % 9) {
        case 0:
          out << pick(readOnly) << " = " << pick(words) << "\n";
          break;
        case 1:
          out << pick(inherit) << " = " << pick(words) << "\n";
          break;
        case 2:
          // Path built from the section name and line index, e.g. /srv/docs2, so a later line
          // visibly wins.
          out << pick(path) << " = /srv/" << name << l << "\n";
          break;
        case 3:
          if (random() % 2) {
            // The backslash joins this line with the next, giving one comment value.
            out << "comment = a comment \\\n  on two lines " << l << "\n";
          } else {
            out << "comment=" << name << " " << l << "\n";
          }
          break;
        case 4:
          // In a global section, case 4 sets the NetBIOS name instead of a copy.
          if (global) {
            out << "netbios name = host" << l << "\n";
          } else if (const std::string source = made.empty() ? name : pick(made); Lower(source) != Lower(name)) {
            out << "copy = " << source << "\n";
          } else {
            // Fallback when copy would name the share itself.
            out << "browseable = yes\n";
          }
          break;
        case 5:
          // A commented-out malformed boolean: Samba ignores `;` lines, so this must never take
          // effect.
          out << "; read only = maybe\n";
          break;
        case 6:
          out << pick(listNames) << " = " << pick(lists) << "\n";
          break;
        case 7:
          if (random() % 2) {
            out << pick(booleanNames) << " = " << pick(words) << "\n";
          } else {
            out << "max connections = " << pick(numbers) << "\n";
          }
          break;
        default:
          out << "valid users = @staff\n";
          break;
      }
    }
    // Global sections are never copy sources.
    if (!global) made.push_back(name);
  }
  return out.str();
}

Served FromTestparm(const TestparmResult& result) {
  Served served;
  // `at` throws if testparm printed no global section.
  const auto& global = result.sections.at("global");
  // An unprinted workgroup or NetBIOS name becomes an empty string.
  served.workgroup = global.count("workgroup") ? global.at("workgroup") : "";
  served.netbiosName = global.count("netbios name") ? global.at("netbios name") : "";
  // Shares follow testparm's printing order, which the comparison with the providers' list relies
  // on.
  for (const std::string& share : result.shareOrder) {
    // An unprinted path or comment becomes "?"; the two booleans are true only when printed
    // exactly "Yes".
    ShareValues values{share, SambaValue(result, share, "path").value_or("?"),
                       SambaValue(result, share, "comment").value_or("?"),
                       SambaValue(result, share, "read only") == std::optional<std::string>("Yes"),
                       SambaValue(result, share, "inherit acls") == std::optional<std::string>("Yes")};
    for (const AccessParameter& parameter : kAccessParameters) {
      const std::optional<std::string> printed = SambaValue(result, share, parameter.samba);
      std::vector<std::string>& elements = values.access[parameter.samba];
      if (!printed) {
        // Marker that equals neither a default nor any provider value, so an unprinted parameter
        // always shows as a difference.
        elements = {"<not printed>"};
      } else if (parameter.kind == Kind::List) {
        elements = TestparmListElements(*printed);
      } else if (parameter.kind == Kind::Number) {
        // Negative numbers clamp to 0, so a printed "-1" reads as "0", no limit; `stoi` throws on
        // text that does not start with a number.
        elements = {std::to_string(std::max(0, std::stoi(*printed)))};
      } else {
        elements = {*printed};
      }
    }
    served.shares.push_back(std::move(values));
  }
  return served;
}

// Splits testparm's printed list at spaces outside double quotes, dropping the quotes: `alice
// "@Domain Users"` gives {"alice", "@Domain Users"}, and `abc ""` gives {"abc", ""}.
std::vector<std::string> TestparmListElements(const std::string& printed) {
  std::vector<std::string> elements;
  // Empty text is an empty list, so a list of one empty element cannot come out of this, which is
  // why `GeneratedMix` never writes one.
  if (printed.empty()) return elements;
  std::string element;
  bool quoted = false;
  for (char c : printed) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      // Each unquoted space ends an element, so two spaces in a row yield an empty element.
      elements.push_back(std::move(element));
      element.clear();
    } else {
      element += c;
    }
  }
  // The last element is pushed even when empty, e.g. after a trailing quote pair.
  elements.push_back(std::move(element));
  return elements;
}

// Drops every line that contains `line` anywhere, not only exact matches; each kept line gets a
// newline, including a last line that had none.
std::string WithoutLine(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  std::string out;
  for (std::string each; std::getline(in, each);) {
    if (each.find(line) == std::string::npos) out += each + "\n";
  }
  return out;
}

// Loads the provider library from `VANTREL_LIBRARY` and takes the share, service and method
// interfaces from it.
SambaReadingTest::SambaReadingTest()
    : library_(host_, VANTREL_LIBRARY),
      shares_(library_.instanceMI("tallowen")),
      service_(library_.instanceMI("quendor")),
      methods_(library_.methodMI("quendor")) {
  sim_.InstallSamba();
  // Grants the principal used by `Admin` the privilege value 0x10.
  sim_.SetPrivilege(kPrincipal, 0x10);
}

// Writes smb.conf and every included file; call before reading from the providers or from
// testparm.
void SambaReadingTest::Lay(const Fixture& fixture) {
  sim_.WriteFile(kSmbConf, fixture.smbConf);
  for (const auto& [path, content] : fixture.included) sim_.WriteFile(path, content);
}

Served SambaReadingTest::FromProviders() {
  Served served;
  const cmpihost::Outcome shares = shares_.enumInstances(Admin(), {kNameSpace, "VLX_SambaFileShare"});
  // Non-fatal: on failure the test goes on and compares whatever instances were returned.
  EXPECT_TRUE(shares.ok()) << shares.status.text();
  const std::vector<cmpihost::Instance> listed = shares.instances();
  for (const cmpihost::Instance& share : listed) {
    const cmpihost::ValueList& p = share.properties;
    // These five properties are read with `at`, while the access properties go through `AccessOf`,
    // which marks missing ones instead.
    served.shares.push_back({p.at("ElementName").asString(), p.at("PathName").asString(),
                             p.at("Comment").asString(), p.at("ReadOnly").asBool(),
                             p.at("InheritACLs").asBool(), AccessOf(p)});
  }
  const cmpihost::Outcome service =
      service_.enumInstances(Admin(), {kNameSpace, "VLX_SambaFileExportService"});
  EXPECT_TRUE(service.ok()) << service.status.text();
  const std::vector<cmpihost::Instance> instances = service.instances();
  // Only the first service instance is read; with none, workgroup and NetBIOS name stay as
  // `Served` starts them.
  if (!instances.empty()) {
    const cmpihost::ValueList& p = instances[0].properties;
    // A missing property reads as an empty string, matching what `FromTestparm` does for unprinted
    // names.
    served.workgroup = p.has("WorkgroupName") ? p.at("WorkgroupName").asString() : "";
    served.netbiosName = p.has("NetBiosName") ? p.at("NetBiosName").asString() : "";
  }
  return served;
}

cmpihost::Outcome SambaReadingTest::CallMethod(const std::string& method, const cmpihost::ValueList& in) {
  // Fixed key values for the one export service instance; every call goes to it as the admin
  // principal.
  const cmpihost::ObjectPath service = cmpihost::ObjectPath(kNameSpace, "VLX_SambaFileExportService")
                                           .key("SystemCreationClassName", "VLX_UnitaryComputerSystem")
                                           .key("SystemName", "VLX_UnitaryComputerSystem")
                                           .key("CreationClassName", "VLX_SambaFileExportService")
                                           .key("Name", "sambaservice");
  return methods_.invokeMethod(Admin(), service, method, in);
}

// Method input with `goal` always set and `SharedElementPath` only when a path is given.
cmpihost::ValueList Goal(const std::string& goal, const std::optional<std::string>& path) {
  cmpihost::ValueList in;
  in.set("goal", goal);
  if (path) in.set("SharedElementPath", *path);
  return in;
}

cmpihost::ValueList TheShare(const std::string& name) {
  cmpihost::ValueList in;
  // Reference to the share whose InstanceID is "Samba:" plus its name, e.g. "Samba:data".
  in.set("TheShare", cmpihost::Value::Ref(cmpihost::ObjectPath(kNameSpace, "VLX_SambaFileShare")
                                              .key("InstanceID", "Samba:" + name)));
  return in;
}

}  // namespace samba_reading
