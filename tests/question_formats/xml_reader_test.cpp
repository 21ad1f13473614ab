/*
 * Drives read_xml with a Recorder that writes every callback into one string, so each case can
 * compare the whole order of opens, texts and closes at once. The cases cover namespaces,
 * entities, CDATA, the kMaxXmlDepth bound and refused document types, and check the line given on
 * failure. A last test checks attribute lookup on a null-ended array of names and values.
 */
#include "question_formats/readers/xml_reader.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace quiz::formats {
namespace {

// Writes down what the reader tells: each element opened with its line and attributes, its text,
// and its closing.
class Recorder final : public XmlHandler {
 public:
  void open(std::string_view name, const char** attributes, int line) override {
    tell({"<", name, "@", std::to_string(line)});
    // attributes holds name and value pairs ending in a null name, so it steps two at a time.
    for (; attributes[0] != nullptr; attributes += 2)
      tell({" ", attributes[0], "=", attributes[1]});
    tell({">"});
  }
  void text(std::string_view text) override { tell({text}); }
  void close(std::string_view name) override { tell({"</", name, ">"}); }

  const std::string& told() const { return told_; }

 private:
  // Appended part by part: GCC 12 reports false overlaps in chains of std::string's + (bug 105651).
  void tell(std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) told_ += part;
  }

  std::string told_;
};

// `depth` nested <a> elements, all closed. nested(kMaxXmlDepth) must read, and one level more must
// not.
std::string nested(int depth) {
  std::string document;
  for (int i = 0; i < depth; ++i) document += "<a>";
  for (int i = 0; i < depth; ++i) document += "</a>";
  return document;
}

TEST(ReadXml, ToldInOrderOrStoppedWhereTheDocumentIsHostileOrDamaged) {
  struct Row {
    const char* name;
    std::string document;
    XmlResult result;
    int line;
    std::string told{};
  };
  const Row rows[] = {
      {"elements, their lines and an empty one",
       "<?xml version='1.0' encoding='UTF-8'?>\n<d>\n<e/><f>x</f></d>", XmlResult::read, 0,
       "<d@2>\n<e@3></e><f@3>x</f></d>"},
      {"names without their namespaces, and no namespace declaration among the attributes",
       "<x:d xmlns:x='urn:x' xmlns='urn:y' x:a='1' b='&lt;2&gt;'><e xmlns:y='urn:z' y:c=''/>"
       "</x:d>",
       XmlResult::read, 0, "<d@1 a=1 b=<2>><e@1 c=></e></d>"},
      {"UTF-8 text in Chinese, entities, character references and CDATA",
       "<d t='题目'>中文 &amp; &#x4E2D;&#20013;<![CDATA[<b>粗</b>]]></d>", XmlResult::read, 0,
       "<d@1 t=题目>中文 & 中中<b>粗</b></d>"},
      {"nesting as deep as allowed", nested(kMaxXmlDepth), XmlResult::read, 0},
      {"nesting beyond the bound", nested(kMaxXmlDepth + 1), XmlResult::too_deep, 1},
      {"entities that expand a billion times",
       "<!DOCTYPE d [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;'>]><d>&b;</d>",
       XmlResult::has_doctype, 1},
      {"an external entity",
       "<?xml version='1.0'?>\n<!DOCTYPE d [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><d>&e;</d>",
       XmlResult::has_doctype, 2},
      {"an element left open, with its line", "<d>\n<e>\n</d>", XmlResult::not_well_formed, 3},
      {"no element", "", XmlResult::not_well_formed, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Recorder recorder;
    const XmlRead read = read_xml(row.document, recorder);
    EXPECT_EQ(read.result, row.result);
    if (row.result != XmlResult::read) {
      EXPECT_EQ(read.line, row.line);
    }
    if (!row.told.empty()) {
      EXPECT_EQ(recorder.told(), row.told);
    }
  }
}

TEST(ReadXml, AttributeFindsAValueByName) {
  const char* attributes[] = {"type", "multichoice", "format", "", nullptr};
  EXPECT_EQ(attribute(attributes, "type"), "multichoice");
  EXPECT_EQ(attribute(attributes, "format"), "");
  // A missing name gives the same empty string as an empty value, so the two cannot be told apart.
  EXPECT_EQ(attribute(attributes, "fraction"), "");
}

}  // namespace
}  // namespace quiz::formats
