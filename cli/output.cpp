#include "output.h"

#include <ostream>

#include "cmpihost/text.h"

namespace cmpicli {

void PrintItems(const cmpihost::Outcome& outcome, bool method, std::ostream& out) {
  bool afterInstance = false;
  for (const cmpihost::Item& item : outcome.items) {
    if (const auto* instance = std::get_if<cmpihost::Instance>(&item)) {
      if (afterInstance) out << '\n';
      out << cmpihost::FormatInstance(*instance);
      afterInstance = true;
      continue;
    }
    afterInstance = false;
    if (const auto* path = std::get_if<cmpihost::ObjectPath>(&item)) {
      out << cmpihost::FormatObjectPath(*path) << '\n';
    } else {
      const auto& value = std::get<cmpihost::Value>(item);
      out << (method ? "ReturnValue = " : "") << cmpihost::FormatValue(value) << '\n';
    }
  }
  for (const cmpihost::NamedValue& arg : outcome.outArgs.items())
    out << arg.name << " = " << cmpihost::FormatValue(arg.value) << '\n';
}

void PrintLog(const std::vector<cmpihost::LogRecord>& log, std::ostream& err) {
  for (const cmpihost::LogRecord& record : log) {
    err << (record.kind == cmpihost::LogRecord::Log ? "log" : "trace") << ' ' << record.level;
    if (!record.id.empty()) err << ' ' << record.id;
    err << ": " << record.text << '\n';
  }
}

}  // namespace cmpicli
