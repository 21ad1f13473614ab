/*
 * Converts a serial day count into calendar parts and renders one tokenized date section from
 * them. date_text takes the finest decimals of a second from the tokens, and moment_of rounds the
 * serial to that unit and builds a Moment, with set_calendar_day giving its day. Each token is
 * then rendered in order: date runs through time_part_text, which asks is_minute whether m means
 * minutes or months, AM/PM through am_pm_text, and each point with its 0 placeholders as decimals
 * of a second.
 */
#include "question_formats/workbook/number_formats/date_format.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace quiz::formats {
namespace {

constexpr double kLastSerial = 2958465;  // 9999-12-31 in the 1900 system
constexpr long long kSecondsPerDay = 86400;
constexpr int kMostSubsecondDigits = 3;

constexpr std::array<std::string_view, 12> kMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

// A serial as a calendar day and a time of day, rounded to the finest unit shown.
struct Moment {
  int year{};
  int month{};             // 1 to 12
  int day{};               // 0 to 31: the 1900 system's day 0 is 0 January 1900
  int weekday{};           // 0 is Sunday
  long long seconds{};     // since the start of day 0, for elapsed times
  long long subsecond{};   // in units of 10^-digits of a second
  int subsecond_digits{};  // 0 to 3
};

void set_calendar_day(Moment& moment, long long day, DateSystem dates) {
  using namespace std::chrono;
  // chrono's calendar has no 29 February 1900, so days up to 60 are split by hand: day 45 is past
  // 31, so it becomes month 2, day 14.
  if (dates == DateSystem::from_1900 && day < 61) {
    // Day 60 is 29 February 1900 and day 0 the day before 1 January: the days up to 28 February
    // count from 31 December 1899, one day off from the ones after.
    moment.year = 1900;
    moment.month = day <= 31 ? 1 : 2;
    moment.day = static_cast<int>(day <= 31 ? day : day - 31);
  } else {
    // Counting from 30 December 1899 puts day 61 on 1 March 1900, so from there on the fictitious
    // day 60 is already absorbed.
    const sys_days origin =
        dates == DateSystem::from_1900 ? sys_days{1899y / 12 / 30} : sys_days{1904y / 1 / 1};
    const year_month_day date{origin + days{day}};
    moment.year = static_cast<int>(date.year());
    moment.month = static_cast<int>(static_cast<unsigned>(date.month()));
    moment.day = static_cast<int>(static_cast<unsigned>(date.day()));
  }
  // As spreadsheets count them: day 1 of the 1900 system is a Sunday, day 0 of 1904 a Friday.
  moment.weekday = static_cast<int>((day + (dates == DateSystem::from_1900 ? 6 : 5)) % 7);
}

std::optional<Moment> moment_of(double serial, DateSystem dates, int subsecond_digits) {
  // Written negated so that a NaN serial fails too.
  if (!(serial >= 0 && serial <= kLastSerial)) return std::nullopt;
  long long day = static_cast<long long>(std::floor(serial));
  // With three decimals of a second, units_per_day is 86,400,000, and a fraction of 0.5 rounds to
  // 43,200,000 units.
  const long long units_per_second = static_cast<long long>(std::pow(10, subsecond_digits));
  const long long units_per_day = kSecondsPerDay * units_per_second;
  long long units =
      std::llround((serial - static_cast<double>(day)) * static_cast<double>(units_per_day));
  // Rounding can reach a whole day: 0.9999999 with no decimals gives 86400 seconds, which rolls
  // over to the next day; that day may pass kLastSerial, hence the check below.
  if (units >= units_per_day) {
    ++day;
    units -= units_per_day;
  }
  if (day > static_cast<long long>(kLastSerial)) return std::nullopt;
  Moment moment;
  set_calendar_day(moment, day, dates);
  // Counted from day 0 rather than from the start of the day, so [h] can run past 24.
  moment.seconds = day * kSecondsPerDay + units / units_per_second;
  moment.subsecond = units % units_per_second;
  moment.subsecond_digits = subsecond_digits;
  return moment;
}

std::string padded(long long number, std::size_t width) {
  std::string digits = std::to_string(number);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

bool is_hour(const Token& token) {
  return token.kind == TokenKind::date && (token.text[0] == 'h' || token.text.starts_with("[h"));
}
bool is_second(const Token& token) {
  return token.kind == TokenKind::date && (token.text[0] == 's' || token.text.starts_with("[s"));
}

// An m or mm is minutes right after hours or right before seconds, months otherwise.
bool is_minute(const Tokens& tokens, std::size_t at) {
  // mmm and longer are always months. Only the nearest date token on each side is looked at, and
  // AM/PM tokens are skipped: in yyyy-mm the mm is a month, in mm:ss it is minutes.
  if (tokens[at].text.size() > 2) return false;
  for (std::size_t before = at; before-- > 0;) {
    if (tokens[before].kind == TokenKind::date) {
      if (is_hour(tokens[before])) return true;
      break;
    }
  }
  for (std::size_t after = at + 1; after < tokens.size(); ++after) {
    if (tokens[after].kind == TokenKind::date) return is_second(tokens[after]);
  }
  return false;
}

// The 0 placeholders after the point at `at`, which show decimals of a second.
std::size_t subsecond_places(const Tokens& tokens, std::size_t at) {
  // Each 0 is its own digit token, so ss.000 gives 3; a # or ? ends the count.
  std::size_t places = 0;
  while (at + 1 + places < tokens.size() && tokens[at + 1 + places].kind == TokenKind::digit &&
         tokens[at + 1 + places].text == "0") {
    ++places;
  }
  return places;
}

int subsecond_digits_of(const Tokens& tokens) {
  std::size_t digits = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == TokenKind::point) digits = std::max(digits, subsecond_places(tokens, i));
  }
  // At most 3: with ss.0000 the fourth placeholder shows nothing, since only three decimals are
  // kept.
  return static_cast<int>(std::min<std::size_t>(digits, kMostSubsecondDigits));
}

std::string year_text(const Moment& moment, std::size_t letters) {
  // y and yy show the year's last two digits, 2024 as 24; three or more letters show four digits.
  return letters <= 2 ? padded(moment.year % 100, 2) : padded(moment.year, 4);
}

std::string month_text(const Moment& moment, std::size_t letters) {
  // mmm gives three letters, mmmmm the initial, mmmm or six and more letters the full name, and m
  // and mm the number.
  const std::string_view name = kMonths[static_cast<std::size_t>(moment.month - 1)];
  if (letters == 3) return std::string(name.substr(0, 3));
  if (letters == 5) return std::string(name.substr(0, 1));
  if (letters > 3) return std::string(name);
  return padded(moment.month, letters);
}

std::string day_text(const Moment& moment, std::size_t letters) {
  // ddd gives three letters of the weekday and dddd or longer its full name; d and dd show the day
  // of the month, which in the 1900 system can be 0.
  const std::string_view name = kWeekdays[static_cast<std::size_t>(moment.weekday)];
  if (letters == 3) return std::string(name.substr(0, 3));
  if (letters > 3) return std::string(name);
  return padded(moment.day, letters);
}

// [h], [mm], [ss]: hours, minutes or seconds since day 0, not wrapped at a day or an hour.
std::string elapsed_text(const Moment& moment, const std::string& bracket) {
  // The letters inside set the least width: [hh] pads to two digits, and 1.5 days under [h] gives
  // 36.
  const std::size_t letters = bracket.size() - 2;
  const long long per_unit = bracket[1] == 'h' ? 3600 : bracket[1] == 'm' ? 60 : 1;
  return padded(moment.seconds / per_unit, letters);
}

// Whether the hours are shown on a 12-hour clock, which an AM/PM in the section asks for.
enum class Clock { hours_24, hours_12 };

std::string time_part_text(const Moment& moment, const Token& token, bool minute, Clock clock) {
  // Time parts show at most two digits however long the run is; years, months and days are given
  // the whole run length.
  const std::size_t letters = std::min<std::size_t>(token.text.size(), 2);
  const long long in_day = moment.seconds % kSecondsPerDay;
  switch (token.text[0]) {
    case 'h': {
      long long hour = in_day / 3600;
      // On a 12-hour clock, hour 0 shows as 12 and hour 13 as 1.
      if (clock == Clock::hours_12) hour = hour % 12 == 0 ? 12 : hour % 12;
      return padded(hour, letters);
    }
    case 'm':
      return minute ? padded(in_day / 60 % 60, letters) : month_text(moment, token.text.size());
    case 's':
      return padded(in_day % 60, letters);
    case 'y':
      return year_text(moment, token.text.size());
    case 'd':
      return day_text(moment, token.text.size());
    default:
      return elapsed_text(moment, token.text);
  }
}

std::string am_pm_text(const Moment& moment, const std::string& written) {
  const std::size_t slash = written.find('/');
  // Every am_pm token holds a slash; from noon on, the part after it is shown, in the case it was
  // written: PM, or P for A/P.
  const bool morning = moment.seconds % kSecondsPerDay < kSecondsPerDay / 2;
  return morning ? written.substr(0, slash) : written.substr(slash + 1);
}

}  // namespace

bool is_date_section(const Tokens& tokens) {
  return std::any_of(tokens.begin(), tokens.end(), [](const Token& token) {
    return token.kind == TokenKind::date || token.kind == TokenKind::am_pm;
  });
}

std::optional<std::string> date_text(double serial, const Tokens& tokens, DateSystem dates) {
  const std::optional<Moment> moment = moment_of(serial, dates, subsecond_digits_of(tokens));
  if (!moment) return std::nullopt;
  const bool has_am_pm = std::any_of(tokens.begin(), tokens.end(),
                                     [](const Token& t) { return t.kind == TokenKind::am_pm; });
  const Clock clock = has_am_pm ? Clock::hours_12 : Clock::hours_24;
  std::string shown;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    switch (token.kind) {
      case TokenKind::date:
        shown += time_part_text(*moment, token, is_minute(tokens, i), clock);
        break;
      case TokenKind::am_pm:
        shown += am_pm_text(*moment, token.text);
        break;
      case TokenKind::point: {
        const std::size_t places = subsecond_places(tokens, i);
        // Decimals are zero-padded to the rounding unit: half a second under ss.00 is 50
        // hundredths, shown as .50.
        const std::string decimals = padded(moment->subsecond, moment->subsecond_digits);
        shown += "." + decimals.substr(0, std::min(places, decimals.size()));
        // Skipping the zeros just shown keeps them out of the digit case, which would fail the
        // section.
        i += places;
        break;
      }
      case TokenKind::literal:
      case TokenKind::comma:
      case TokenKind::slash:
        shown += token.text;
        break;
      // Digits outside the decimals of seconds, percent, exponent, General and @ cannot be shown
      // in a date.
      default:
        return std::nullopt;
    }
  }
  return shown;
}

}  // namespace quiz::formats
