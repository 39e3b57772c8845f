#include "reference_samba.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace reference_samba {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Lower(std::string_view text) {
  std::string out;
  for (char c : text) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

std::string Upper(std::string_view text) {
  std::string out;
  for (char c : text) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

// Lower case without bytes 1..32.
std::string NameKey(std::string_view text) {
  std::string out;
  for (char c : Lower(text)) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 1 || byte > 32) out += c;
  }
  return out;
}

std::string Strip(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string OneBlankPerRun(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && IsSpace(text[i]) && IsSpace(text[i - 1])) continue;
    out += text[i];
  }
  return out;
}

std::optional<std::string> Boolean(const std::string& word) {
  const std::string lower = Lower(word);
  if (lower == "yes" || lower == "true" || lower == "1" || lower == "on") return "Yes";
  if (lower == "no" || lower == "false" || lower == "0" || lower == "off") return "No";
  return std::nullopt;
}

enum class Kind { List, Boolean, Number };

struct AccessName {
  const char* key;  // lower case, no blanks
  size_t index;     // into Values::access
  Kind kind;
};

const AccessName kAccessKeys[] = {
    {"validusers", 0, Kind::List},    {"invalidusers", 1, Kind::List},  {"readlist", 2, Kind::List},
    {"writelist", 3, Kind::List},     {"adminusers", 4, Kind::List},    {"guestok", 5, Kind::Boolean},
    {"public", 5, Kind::Boolean},     {"guestonly", 6, Kind::Boolean},  {"onlyguest", 6, Kind::Boolean},
    {"browseable", 7, Kind::Boolean}, {"browsable", 7, Kind::Boolean},  {"hostsallow", 8, Kind::List},
    {"allowhosts", 8, Kind::List},    {"hostsdeny", 9, Kind::List},     {"denyhosts", 9, Kind::List},
    {"maxconnections", 10, Kind::Number},
};

const AccessName* Access(const std::string& parameter) {
  for (const AccessName& name : kAccessKeys) {
    if (parameter == name.key) return &name;
  }
  return nullptr;
}

// strtol in base 0 at the start, cut to 32 bits; -1 for an empty value.
std::string NumberText(const std::string& value) {
  if (value.empty()) return "-1";
  const long number = std::strtol(value.c_str(), nullptr, 0);
  return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(number)));
}

// The logical lines of a text: comment and blank lines dropped, a line
// ending in a backslash joined with the next.
std::vector<std::string> LogicalLines(std::string_view text) {
  std::vector<std::string> physical;
  std::string current;
  for (char c : text) {
    if (c == '\n') {
      physical.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) physical.push_back(current);

  std::vector<std::string> logical;
  for (size_t i = 0; i < physical.size(); ++i) {
    std::string line = physical[i];
    const std::string stripped = Strip(line);
    if (stripped.empty() || stripped[0] == '#' || stripped[0] == ';') continue;
    for (;;) {
      std::string end = line;
      while (!end.empty() && IsSpace(end.back())) end.pop_back();
      if (end.empty() || end.back() != '\\') break;
      end.pop_back();
      if (i + 1 >= physical.size()) {
        line = end;
        break;
      }
      line = end + physical[++i];
    }
    logical.push_back(Strip(line));
  }
  return logical;
}

struct Reader {
  Reading reading;
  Values defaults;
  int current = -1;  // -1: global
  std::vector<std::string> open;
  bool registryShares = false;
  bool stopped = false;  // config backend = registry: nothing more is read

  void ReadText(std::string_view text, bool included) {
    for (const std::string& line : LogicalLines(text)) {
      if (stopped) return;
      if (line[0] == '[') {
        const size_t close = line.find(']');
        if (close == std::string::npos) {
          reading.refused = true;
          continue;
        }
        const std::string name = OneBlankPerRun(line.substr(1, close - 1));
        std::string key;
        for (char c : Lower(name)) {
          if (!IsSpace(c)) key += c;
        }
        if (key == "global" || key == "globals") {
          current = -1;
          continue;
        }
        current = Find(reading, name);
        if (current < 0) {
          reading.shares.push_back(Share{name, defaults, false, {}});
          current = static_cast<int>(reading.shares.size()) - 1;
        }
        if (included) reading.shares[current].inIncludedFile = true;
        continue;
      }
      const size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      const std::string parameter = NameKey(line.substr(0, equals));
      if (Strip(line.substr(0, equals)).empty()) {
        reading.refused = true;
        continue;
      }
      if (current >= 0 && included) reading.shares[current].inIncludedFile = true;
      const std::string value = OneBlankPerRun(Strip(line.substr(equals + 1)));
      Values& target = current >= 0 ? reading.shares[current].values : defaults;
      bool unused[4 + kAccessCount] = {};
      bool* setHere = current >= 0 ? reading.shares[current].setHere : unused;
      if (const AccessName* access = Access(parameter)) {
        std::string text;
        if (access->kind == Kind::List) {
          text = ListText(value);
        } else if (access->kind == Kind::Number) {
          text = NumberText(value);
        } else if (const std::optional<std::string> truth = Boolean(value)) {
          text = *truth;
        } else {
          reading.refused = true;
          continue;
        }
        target.access[access->index] = text;
        setHere[4 + access->index] = true;
      } else if (parameter == "path" || parameter == "directory") {
        target.path = value;
        setHere[0] = true;
      } else if (parameter == "comment") {
        target.comment = value;
        setHere[1] = true;
      } else if (parameter == "readonly" || parameter == "writeable" || parameter == "writable" ||
                 parameter == "writeok" || parameter == "inheritacls") {
        const std::optional<std::string> truth = Boolean(value);
        if (!truth) {
          reading.refused = true;
        } else if (parameter == "inheritacls") {
          target.inheritAcls = *truth;
          setHere[3] = true;
        } else if (parameter == "readonly") {
          target.readOnly = *truth;
          setHere[2] = true;
        } else {
          target.readOnly = *truth == "Yes" ? "No" : "Yes";
          setHere[2] = true;
        }
      } else if (parameter == "workgroup" && current < 0) {
        reading.workgroup = Upper(value);
      } else if (parameter == "netbiosname" && current < 0) {
        reading.netbiosName = Upper(value);
      } else if (parameter == "copy" && current >= 0) {
        const int from = Find(reading, value);
        if (from < 0 || from == current) {
          reading.refused = true;
        } else {
          Share& to = reading.shares[current];
          const Values& source = reading.shares[from].values;
          if (!to.setHere[0]) to.values.path = source.path;
          if (!to.setHere[1]) to.values.comment = source.comment;
          if (!to.setHere[2]) to.values.readOnly = source.readOnly;
          if (!to.setHere[3]) to.values.inheritAcls = source.inheritAcls;
          for (size_t i = 0; i < kAccessCount; ++i) {
            if (!to.setHere[4 + i]) to.values.access[i] = source.access[i];
          }
        }
      } else if (parameter == "include" && Lower(value) == "registry") {
        if (current >= 0) {
          reading.refused = true;
        } else {
          reading.registry = registryShares = true;
        }
      } else if (parameter == "include") {
        Include(value);
      } else if (parameter == "registryshares" && current < 0) {
        const std::optional<std::string> truth = Boolean(value);
        if (!truth) {
          reading.refused = true;
        } else {
          registryShares = *truth == "Yes";
        }
      } else if (parameter == "configbackend" && current < 0) {
        if (Lower(value) == "registry") {
          // Everything read so far goes; the registry would be all.
          const bool refused = reading.refused;
          reading = Reading{};
          reading.refused = refused;
          reading.registry = stopped = true;
          defaults = Values{};
        } else if (Lower(value) != "file") {
          reading.refused = true;
        }
      }
    }
  }

  void Include(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.find('%') != std::string::npos || open.size() > 16) return;
    for (const std::string& name : open) {
      if (name == path) return;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    open.push_back(path);
    ReadText(text.str(), true);
    open.pop_back();
  }
};

}  // namespace

std::string ListText(const std::string& value) {
  const std::string separators = " \t,;\r\n";
  std::vector<std::string> elements;
  std::string element;
  bool inElement = false;
  bool quoted = false;
  for (char c : value) {
    if (c == '"') {
      quoted = !quoted;
      inElement = true;
    } else if (!quoted && separators.find(c) != std::string::npos) {
      if (inElement) elements.push_back(element);
      element.clear();
      inElement = false;
    } else {
      element += c;
      inElement = true;
    }
  }
  if (inElement) elements.push_back(element);
  std::string text;
  for (size_t i = 0; i < elements.size(); ++i) {
    const std::string& e = elements[i];
    bool quote = e.empty() || e.back() == '\\';
    for (char c : e) {
      const unsigned char byte = static_cast<unsigned char>(c);
      if ((byte >= 1 && byte <= 32) || c == ',' || c == ';') quote = true;
    }
    if (i > 0) text += ' ';
    text += quote ? "\"" + e + "\"" : e;
  }
  return text;
}

Reading Read(std::string_view smbConf) {
  Reader reader;
  reader.open.push_back("/etc/samba/smb.conf");
  reader.ReadText(smbConf, false);
  if (reader.registryShares) reader.reading.registry = true;
  return reader.reading;
}

int Find(const Reading& reading, std::string_view name) {
  for (size_t i = 0; i < reading.shares.size(); ++i) {
    if (Lower(reading.shares[i].name) == Lower(name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace reference_samba
