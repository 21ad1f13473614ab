#pragma once
// Reading untrusted XML (a workbook's parts, a Moodle export), bounded: a document type
// declaration is refused, so that no entity, external or internal, is ever expanded, and nesting
// deeper than kMaxXmlDepth stops the reading. Names come without their namespace, so that a
// document reads the same whatever prefixes it binds, and every text comes in UTF-8. Linux reads
// with expat (xml_reader_expat.cpp), Windows with its own XmlLite (xml_reader_xmllite.cpp).

#include <string_view>

namespace quiz::formats {

constexpr int kMaxXmlDepth = 256;

// Told what the document holds, in order; an empty element is opened and closed. Attributes come
// as name, value, ..., then a null pointer, each name without its namespace and no namespace
// declaration among them; `attribute` finds one.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void open(std::string_view name, const char** attributes, int line) = 0;
  virtual void text(std::string_view text) = 0;
  virtual void close(std::string_view name) = 0;
};

// The value of the attribute `name`, or an empty view.
std::string_view attribute(const char** attributes, std::string_view name);
// Whether the attribute `name` is there, empty or not.
bool has_attribute(const char** attributes, std::string_view name);

enum class XmlResult { read, not_well_formed, too_deep, has_doctype };

struct XmlRead {
  XmlResult result{XmlResult::read};
  int line{};  // where reading stopped, when it did
};

XmlRead read_xml(std::string_view document, XmlHandler& handler);

}  // namespace quiz::formats
