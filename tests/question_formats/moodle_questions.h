#pragma once
// Moodle XML written for the tests.

#include <string>
#include <vector>

namespace quiz::testing {

// A multiple-choice question in Moodle XML: the inside of its <questiontext> (in `format`) and of
// its four <answer>s, the second of them right, and what else the question holds.
inline std::string multichoice(const std::string& question, const std::vector<std::string>& answers,
                               const std::string& more = "", const std::string& format = "html") {
  std::string xml = "<quiz><question type='multichoice'><questiontext format='" + format + "'>" +
                    question + "</questiontext>" + more;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    xml += std::string("<answer format='html' fraction='") + (i == 1 ? "100" : "0") + "'>" +
           answers[i] + "</answer>";
  }
  return xml + "</question></quiz>";
}

}  // namespace quiz::testing
