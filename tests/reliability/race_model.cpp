#include "race_model.h"

#include <fstream>
#include <random>
#include <sstream>

#include "shares/share_access.h"

namespace race_model {
namespace {

const char* const kKeys[] = {"comment", "read only", "inherit acls"};
// The boolean words in several spellings: the layer writes every boolean as
// "Yes" or "No", and a comment as it is.
const char* const kWords[] = {"true", "false", "TRUE", "False", "yes", "off"};

std::string AsWritten(const std::string& key, const std::string& value) {
  if (key == "comment") return value;
  std::string folded = value;
  for (char& c : folded) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return folded == "true" || folded == "yes" ? "Yes" : "No";
}

}  // namespace

ThreadLog RunChanges(const std::string& prefix, int changes, unsigned seed) {
  std::mt19937 random(seed);
  ThreadLog log;
  for (int slot = 0; slot < kSlots; ++slot) log.shares[prefix + std::to_string(slot)];

  for (int i = 0; i < changes; ++i) {
    const std::string name = prefix + std::to_string(random() % kSlots);
    ShareState& share = log.shares[name];
    int result;
    if (!share.present) {
      const std::string path = kPathPrefix + std::to_string(random() % kPaths);
      const std::string comment = "created " + std::to_string(i);
      result = CLICreateSambaShare(name.c_str(), path.c_str(), comment.c_str());
      if (result == 0) share = ShareState{true, {{"path", path}, {"comment", comment}}};
    } else if (random() % 10 < 6) {
      const std::string key = kKeys[random() % std::size(kKeys)];
      const std::string value = key != "comment" || random() % 2 ? kWords[random() % std::size(kWords)]
                                                                 : "value " + std::to_string(i);
      result = CLIModifyKeyValuePair(name.c_str(), key.c_str(), value.c_str());
      if (result == 0) share.properties[key] = AsWritten(key, value);
    } else {
      result = CLIDeleteSambaShare(name.c_str());
      if (result == 0) share = ShareState{};
    }
    ++(result == 0 ? log.succeeded : log.failed);
  }
  return log;
}

bool WriteLogs(const std::string& path, const std::vector<ThreadLog>& logs) {
  std::ofstream out(path);
  for (const ThreadLog& log : logs) {
    out << "thread\t" << log.succeeded << "\t" << log.failed << "\n";
    for (const auto& [name, share] : log.shares) {
      out << "share\t" << name << "\t" << share.present << "\n";
      for (const auto& [key, value] : share.properties)
        out << "property\t" << name << "\t" << key << "\t" << value << "\n";
    }
  }
  out.close();
  return static_cast<bool>(out);
}

bool ReadLogs(const std::string& path, std::vector<ThreadLog>& logs) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() == 3 && fields[0] == "thread") {
      logs.emplace_back();
      logs.back().succeeded = std::stol(fields[1]);
      logs.back().failed = std::stol(fields[2]);
    } else if (fields.size() == 3 && fields[0] == "share" && !logs.empty()) {
      logs.back().shares[fields[1]].present = fields[2] == "1";
    } else if (fields.size() == 4 && fields[0] == "property" && !logs.empty()) {
      logs.back().shares[fields[1]].properties[fields[2]] = fields[3];
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace race_model
