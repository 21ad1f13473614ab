// The names of the writers' temporary files and notes, the same on every system, so that a
// left-over one is found whichever system's tool left it.

#include <random>

#include "question_files/file_writer.h"

namespace quiz::question_files {
namespace {

constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kSuffixLength = 6;

}  // namespace

std::string random_name(std::string_view prefix) {
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name(prefix);
  for (std::size_t i = 0; i < kSuffixLength; ++i) name += kLetters[pick(generator)];
  return name;
}

bool is_random_name(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  return name.size() == kSuffixLength && name.find_first_not_of(kLetters) == std::string::npos;
}

std::string random_temporary_name() { return random_name(kTemporaryPrefix); }

bool is_temporary_name(std::string_view name) { return is_random_name(name, kTemporaryPrefix); }

}  // namespace quiz::question_files
