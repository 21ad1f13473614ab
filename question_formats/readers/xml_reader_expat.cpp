#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "question_formats/readers/xml_reader.h"

namespace quiz::formats {
namespace {

// Between a namespace and a local name in what expat gives.
constexpr char kNamespaceEnd = '\x01';

// The line the parser is on. Newer expat (Debian 13's) gives it under a new name, as a 64-bit
// number, and marks the old name deprecated; older expat (Debian 12's) has only the old name.
int current_line(XML_Parser parser) {
#ifdef QUIZ_EXPAT_HAS_LINE_NUMBER_64
  return static_cast<int>(XML_GetCurrentLineNumber64(parser));
#else
  return static_cast<int>(XML_GetCurrentLineNumber(parser));
#endif
}

// What follows the namespace, up to the end of `name`.
const char* local_name(const char* name) {
  const char* end = std::strrchr(name, kNamespaceEnd);
  return end == nullptr ? name : end + 1;
}

struct ParserDeleter {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

struct Reading {
  XML_Parser parser;
  XmlHandler& handler;
  int depth{};
  XmlResult stopped{XmlResult::read};
  std::vector<const char*> attributes{};  // kept between elements for its capacity

  void stop(XmlResult why) {
    stopped = why;
    XML_StopParser(parser, XML_FALSE);
  }
};

Reading& reading_of(void* data) { return *static_cast<Reading*>(data); }

void XMLCALL on_open(void* data, const char* name, const char** attributes) {
  Reading& reading = reading_of(data);
  if (++reading.depth > kMaxXmlDepth) return reading.stop(XmlResult::too_deep);
  reading.attributes.clear();
  for (; attributes[0] != nullptr; attributes += 2) {
    reading.attributes.insert(reading.attributes.end(), {local_name(attributes[0]), attributes[1]});
  }
  reading.attributes.push_back(nullptr);
  reading.handler.open(local_name(name), reading.attributes.data(), current_line(reading.parser));
}

void XMLCALL on_close(void* data, const char* name) {
  Reading& reading = reading_of(data);
  --reading.depth;
  reading.handler.close(local_name(name));
}

void XMLCALL on_text(void* data, const char* text, int length) {
  reading_of(data).handler.text({text, static_cast<std::size_t>(length)});
}

void XMLCALL on_doctype(void* data, const char*, const char*, const char*, int) {
  reading_of(data).stop(XmlResult::has_doctype);
}

}  // namespace

XmlRead read_xml(std::string_view document, XmlHandler& handler) {
  const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(
      XML_ParserCreateNS(nullptr, kNamespaceEnd));
  if (!parser) return {XmlResult::not_well_formed, 0};
  Reading reading{parser.get(), handler};
  XML_SetUserData(parser.get(), &reading);
  XML_SetElementHandler(parser.get(), on_open, on_close);
  XML_SetCharacterDataHandler(parser.get(), on_text);
  XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);
  XML_Status status = XML_STATUS_OK;
  // expat copies what it is given into a buffer of its own before it parses it, so the document
  // goes in pieces: a whole one would be held twice.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  while (status == XML_STATUS_OK) {
    const std::size_t part = std::min(document.size(), kPiece);
    const bool last = part == document.size();
    status = XML_Parse(parser.get(), document.data(), static_cast<int>(part), last);
    document.remove_prefix(part);
    if (last) break;
  }
  const int line = current_line(parser.get());
  if (reading.stopped != XmlResult::read) return {reading.stopped, line};
  if (status != XML_STATUS_OK) return {XmlResult::not_well_formed, line};
  return {};
}

}  // namespace quiz::formats
