// DateTime <-> the 25-character CIM form.
#include <time.h>

#include <cctype>
#include <cstdio>

#include "cmpihost/values.h"

namespace cmpihost {

namespace {

constexpr std::uint64_t kMicrosPerSecond = 1000000;
constexpr std::uint64_t kSecondsPerDay = 86400;

// Reads `count` digits at `pos`; false if any is not a digit.
bool Digits(const std::string& text, std::size_t pos, std::size_t count, long long& out) {
  out = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::string DateTime::text() const {
  char buffer[96];
  std::uint64_t seconds = micros / kMicrosPerSecond;
  unsigned long long fraction = micros % kMicrosPerSecond;
  if (interval) {
    unsigned long long days = seconds / kSecondsPerDay;
    unsigned long long rest = seconds % kSecondsPerDay;
    std::snprintf(buffer, sizeof buffer, "%08llu%02llu%02llu%02llu.%06llu:000", days % 100000000ULL,
                  rest / 3600, rest % 3600 / 60, rest % 60, fraction);
    return buffer;
  }
  time_t t = static_cast<time_t>(seconds);
  tm parts{};
  gmtime_r(&t, &parts);
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d.%06llu+000", (parts.tm_year + 1900) % 10000,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, fraction);
  return buffer;
}

std::optional<DateTime> DateTime::Parse(const std::string& text) {
  if (text.size() != 25 || text[14] != '.') return std::nullopt;
  long long hour, minute, second, micros, offset;
  if (!Digits(text, 8, 2, hour) || !Digits(text, 10, 2, minute) || !Digits(text, 12, 2, second) ||
      !Digits(text, 15, 6, micros) || !Digits(text, 22, 3, offset))
    return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const long long secondsOfDay = hour * 3600 + minute * 60 + second;
  const char sign = text[21];

  if (sign == ':') {
    long long days;
    if (!Digits(text, 0, 8, days)) return std::nullopt;
    const auto seconds = static_cast<std::uint64_t>(days) * kSecondsPerDay + static_cast<std::uint64_t>(secondsOfDay);
    return DateTime{seconds * kMicrosPerSecond + static_cast<std::uint64_t>(micros), true};
  }

  if (sign != '+' && sign != '-') return std::nullopt;
  long long year, month, day;
  if (!Digits(text, 0, 4, year) || !Digits(text, 4, 2, month) || !Digits(text, 6, 2, day)) return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  tm parts{};
  parts.tm_year = static_cast<int>(year - 1900);
  parts.tm_mon = static_cast<int>(month - 1);
  parts.tm_mday = static_cast<int>(day);
  // The text is local time at the given offset (minutes east of UTC).
  const long long midnight = static_cast<long long>(timegm(&parts));
  const long long seconds = midnight + secondsOfDay - (sign == '+' ? offset : -offset) * 60;
  if (seconds < 0) return std::nullopt;
  return DateTime{static_cast<std::uint64_t>(seconds) * kMicrosPerSecond + static_cast<std::uint64_t>(micros), false};
}

}  // namespace cmpihost
