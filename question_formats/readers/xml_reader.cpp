/*
 * Looks up one name in the array that XmlHandler::open receives, which holds names and values in
 * pairs ending in a null pointer.
 */
#include "question_formats/readers/xml_reader.h"

namespace quiz::formats {

std::string_view attribute(const char** attributes, std::string_view name) {
  for (; attributes[0] != nullptr; attributes += 2) {
    if (attributes[0] == name) return attributes[1];
  }
  // A missing attribute and an empty one both give an empty view; has_attribute tells them apart.
  return {};
}

bool has_attribute(const char** attributes, std::string_view name) {
  for (; attributes[0] != nullptr; attributes += 2) {
    if (attributes[0] == name) return true;
  }
  return false;
}

}  // namespace quiz::formats
