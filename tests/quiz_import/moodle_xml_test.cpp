/*
 * Tests read_moodle_xml, which turns a Moodle XML quiz export into drafts, and text_of_html, which
 * flattens HTML into one line of text. Each test builds its XML inline, mostly through the
 * multichoice helper, or reads a fixture file. It then checks each draft's problem, detail,
 * question, options and answer. Two tests pass a draft on to make_question to see whether it
 * yields a Question or a Skip. A fault in the whole file leaves drafts empty and sets fault and
 * line, and table tests name each row with SCOPED_TRACE so a failure shows which row broke.
 */
#include "quiz_import/moodle_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "quiz_import/html_text.h"
#include "quiz_import/questions.h"
#include "quiz_import/xml_reader.h"
#include "tests/process_memory.h"
#include "tests/temp_folder.h"

namespace quiz::import {
namespace {

using Options = std::vector<std::string>;

TEST(ReadMoodleXml, ImportsFourAnswerMultipleChoiceAndNamesTheRest) {
  // The fixture path comes from the QUIZ_IMPORT_FIXTURES macro, and file_bytes reads the whole
  // file into the string that the reader takes.
  const MoodleExport read =
      read_moodle_xml(testing::file_bytes(std::string(QUIZ_IMPORT_FIXTURES) + "/moodle.xml"));
  ASSERT_EQ(read.fault, MoodleFault::none);
  ASSERT_EQ(read.drafts.size(), 3u);  // the category gives none
  const Draft& salt = read.drafts[0];
  // line is the fixture line the draft is tied to, so editing the fixture above the first question
  // moves this number.
  EXPECT_EQ(salt.line, 14);
  EXPECT_EQ(salt.problem, DraftProblem::none);
  EXPECT_EQ(salt.question, "Which is salt & which is water? / Pick salt's formula:");
  EXPECT_EQ(salt.options, (Options{"H_2O", "NaCl", "CO_2", "O_2"}));
  EXPECT_EQ(salt.answer, "NaCl");
  // Questions of other types still become drafts, so the import can name them: kind keeps the
  // Moodle type string, and for an option_count problem detail holds the count found (5 here).
  EXPECT_EQ(read.drafts[1].problem, DraftProblem::other_question_type);
  EXPECT_EQ(read.drafts[1].kind, "truefalse");
  EXPECT_EQ(read.drafts[2].problem, DraftProblem::option_count);
  EXPECT_EQ(read.drafts[2].detail, 5);
}

// Only a fraction of exactly 100 makes an answer right, however many decimals it is written with.
// detail is 0 when no answer is right and the count when there are several, e.g. 2 for two answers
// at 100.
TEST(ReadMoodleXml, RightAnswersAreThoseWithFullMarks) {
  struct Row {
    const char* name;
    std::vector<const char*> fractions;
    DraftProblem problem;
    int detail;
  };
  const Row rows[] = {
      {"one right", {"0", "100", "-25", "0"}, DraftProblem::none, 0},
      {"written with decimals", {"0", "0", "100.0000000", "0"}, DraftProblem::none, 0},
      {"partly right only", {"50", "50", "0", "0"}, DraftProblem::right_answer_count, 0},
      {"two right", {"100", "100", "0", "0"}, DraftProblem::right_answer_count, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string xml =
        "<quiz><question type='multichoice'><questiontext format='plain_text'>"
        "<text>Q</text></questiontext>";
    // The letter goes up with each answer (a, b, c, d), so every option text differs.
    char letter = 'a';
    for (const char* fraction : row.fractions) {
      xml +=
          std::string("<answer fraction='") + fraction + "'><text>" + letter++ + "</text></answer>";
    }
    const MoodleExport read = read_moodle_xml(xml + "</question></quiz>");
    ASSERT_EQ(read.drafts.size(), 1u);
    EXPECT_EQ(read.drafts[0].problem, row.problem);
    EXPECT_EQ(read.drafts[0].detail, row.detail);
  }
}

// A multiple-choice question in Moodle XML: the inside of its <questiontext> (in `format`) and of
// its four <answer>s, the second of them right, and what else the question holds.
std::string multichoice(const std::string& question, const std::vector<std::string>& answers,
                        const std::string& more = "", const std::string& format = "html") {
  // The extra XML in more goes after the question text and before the answers. Only index 1 gets
  // fraction 100, so the expected answer is always the second option.
  std::string xml = "<quiz><question type='multichoice'><questiontext format='" + format + "'>" +
                    question + "</questiontext>" + more;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    xml += std::string("<answer format='html' fraction='") + (i == 1 ? "100" : "0") + "'>" +
           answers[i] + "</answer>";
  }
  return xml + "</question></quiz>";
}

TEST(ReadMoodleXml, HtmlIsTheTextABrowserShows) {
  struct Row {
    const char* name;
    std::string xml;
    std::string question;
    Options options;
  };
  // The "20&amp;deg;C" row is decoded twice: the XML reader yields &deg;, and the HTML step turns
  // that into °.
  const Row rows[] = {
      {"named references",
       multichoice("<text><![CDATA[<p>3 &times; 4 = ? It&rsquo;s easy</p>]]></text>",
                   {"<text>7</text>", "<text>12</text>", "<text><![CDATA[&frac12;]]></text>",
                    "<text>20&amp;deg;C</text>"}),
       "3 × 4 = ? It’s easy",
       {"7", "12", "½", "20°C"}},
      {"an escaped '<' that starts no tag",
       multichoice("<text>Is 3 &lt; 5 and 7 &gt; 6?</text>",
                   {"<text>x &lt; 1</text>", "<text>x &lt; 2</text>", "<text>x &gt; 2</text>",
                    "<text>x = 2</text>"}),
       "Is 3 < 5 and 7 > 6?",
       {"x < 1", "x < 2", "x > 2", "x = 2"}},
      {"scripts, styles and comments are not shown",
       multichoice("<text><![CDATA[<style>p > b {}</style>Pick<!-- a > b --> one"
                   "<script>if (a > b) c();</script>]]></text>",
                   {"<text>a</text>", "<text>b</text>", "<text>c</text>", "<text>d</text>"}),
       "Pick one",
       {"a", "b", "c", "d"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const MoodleExport read = read_moodle_xml(row.xml);
    ASSERT_EQ(read.drafts.size(), 1u);
    EXPECT_EQ(read.drafts[0].problem, DraftProblem::none);
    EXPECT_EQ(read.drafts[0].question, row.question);
    EXPECT_EQ(read.drafts[0].options, row.options);
    // Matches options[1] because multichoice marks the second answer right.
    EXPECT_EQ(read.drafts[0].answer, row.options[1]);
  }
}

// Hidden text is no text: a question whose text, or whose right answer, the page hides is skipped
// as one whose field is empty.
TEST(ReadMoodleXml, AFieldThatThePageHidesIsEmpty) {
  const std::vector<std::string> answers{"<text>a</text>", "<text>b</text>", "<text>c</text>",
                                         "<text>d</text>"};
  std::vector<std::string> hidden_answer = answers;
  // Only the right answer is hidden; hiding a wrong one is not what this row tests.
  hidden_answer[1] = "<text><![CDATA[<span style='display:none'>b</span>]]></text>";
  struct Row {
    const char* name;
    std::string xml;
    // Fields are counted with the question as 1 and answers as 2 to 5, so the second answer (index
    // 1) is field 3.
    int empty_field;
  };
  const Row rows[] = {
      {"the question in a closed <details>",
       multichoice("<text><![CDATA[<details>Pick b</details>]]></text>", answers), 1},
      {"the question hidden", multichoice("<text><![CDATA[<p hidden>Pick b</p>]]></text>", answers),
       1},
      {"the right answer hidden", multichoice("<text>Pick b</text>", hidden_answer), 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const MoodleExport read = read_moodle_xml(row.xml);
    ASSERT_EQ(read.drafts.size(), 1u);
    // make_question returns a variant, and get_if gives null when it made a Question instead of a
    // Skip.
    const auto made = make_question(read.drafts[0]);
    const Skip* skip = std::get_if<Skip>(&made);
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->reason, SkipReason::empty_field);
    EXPECT_EQ(skip->field, row.empty_field);
  }
}

// The characters the line writes for blanks, lists, lines and exponents make files that the quiz
// reads: each question is made, which checks its file as quiz-check does.
TEST(ReadMoodleXml, BlanksListsLinesAndExponentsMakeQuestionFiles) {
  // Nonbreaking spaces inside <u> become a ___ blank, while those outside it stay U+00A0. A
  // one-character <sup> becomes a superscript digit, but a longer one becomes ^(...). <sub>
  // becomes _, and <br> and a newline in <pre> become " / ". List items get "1. " or "• ", and an
  // <ol type='i' start='4'> item gets "iv. ".
  const MoodleExport read = read_moodle_xml(multichoice(
      "<text><![CDATA[<p>中国的首都是<u>&nbsp;&nbsp;&nbsp;</u>（&nbsp;&nbsp;）x<sup>2</sup>"
      "<br>H<sub>2</sub>O</p><ol><li>a</li></ol><ul><li>b</li></ul>]]></text>",
      {"<text><![CDATA[10<sup>-3</sup>]]></text>", "<text><![CDATA[<pre>a\nb</pre>]]></text>",
       "<text><![CDATA[<ol type='i' start='4'><li>c</li></ol>]]></text>",
       "<text><![CDATA[a&nbsp;&nbsp;b]]></text>"}));
  ASSERT_EQ(read.drafts.size(), 1u);
  EXPECT_EQ(read.drafts[0].question, "中国的首都是___（\u00A0\u00A0）x² / H_2O 1. a • b");
  EXPECT_EQ(read.drafts[0].options, (Options{"10^(-3)", "a / b", "iv. c", "a\u00A0\u00A0b"}));
  const auto made = make_question(read.drafts[0]);
  // The draft must pass make_question, which checks it as the quiz does.
  EXPECT_TRUE(std::holds_alternative<Question>(made));
}

TEST(ReadMoodleXml, QuestionsThatShowPicturesOrSoundAreSkipped) {
  const std::string text = "<text>Q</text>";
  // The file element's content is never read here; only the element's presence matters.
  const std::string file = "<file name='hello.mp3' path='/' encoding='base64'>SUQz</file>";
  const std::vector<std::string> answers{text, text, text, text};
  std::vector<std::string> answer_with_picture = answers;
  answer_with_picture[2] = "<text><![CDATA[<img src='@@PLUGINFILE@@/cat.png'>]]></text>";
  std::vector<std::string> answer_with_file = answers;
  // The file sits inside the fourth <answer>, after its text.
  answer_with_file[3] = text + file;
  struct Row {
    const char* name;
    std::string xml;
    DraftProblem problem;
  };
  // An escaped <img> in html-format text counts as a picture, because the HTML layer sees a tag
  // once the XML escape is undone. In plain_text format the same tag is only text. Files inside
  // generalfeedback do not make a question need media.
  const Row rows[] = {
      {"a sound in a file beside the question text",
       multichoice("<text><![CDATA[<p>Listen to this greeting:</p><p><audio controls><source "
                   "src='@@PLUGINFILE@@/hello.mp3'></audio></p><p>What language is being "
                   "spoken?</p>]]></text>" +
                       file,
                   answers),
       DraftProblem::needs_media},
      {"a file beside the question text alone", multichoice(text + file, answers),
       DraftProblem::needs_media},
      {"a picture in the question text",
       multichoice("<text>Which animal is in the picture? &lt;img src='cat.png'&gt;</text>",
                   answers),
       DraftProblem::needs_media},
      {"a picture in an answer", multichoice(text, answer_with_picture), DraftProblem::needs_media},
      {"a file beside an answer", multichoice(text, answer_with_file), DraftProblem::needs_media},
      {"a file of the feedback, which the quiz does not show",
       multichoice(text, answers, "<generalfeedback><text>F</text>" + file + "</generalfeedback>"),
       DraftProblem::none},
      {"a tag in plain text is text",
       multichoice("<text>&lt;img&gt;</text>", answers, "", "plain_text"), DraftProblem::none},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const MoodleExport read = read_moodle_xml(row.xml);
    ASSERT_EQ(read.drafts.size(), 1u);
    EXPECT_EQ(read.drafts[0].problem, row.problem);
  }
}

// A text longer than is read skips its question, named by the field, and is not copied on the
// way: a 32 MiB question text adds a small part of its size to the memory the reading takes.
TEST(ReadMoodleXml, AHugeTextSkipsItsQuestionWithoutCopiesOfIt) {
  // 32 << 20 bytes is 32 MiB.
  const std::string huge(std::size_t{32} << 20, 'x');
  const std::string answers =
      "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\"><text>b</text>"
      "</answer><answer fraction=\"0\"><text>c</text></answer>";
  // The huge text is question 1's text (field 1) and question 2's fourth answer (field 5), which
  // gives the detail values checked below.
  const std::string xml = "<quiz><question type=\"multichoice\"><questiontext><text>" + huge +
                          "</text></questiontext>" + answers +
                          "<answer fraction=\"0\"><text>d</text></answer></question>"
                          "<question type=\"multichoice\"><questiontext><text>q</text>"
                          "</questiontext>" +
                          answers + "<answer fraction=\"0\"><text>" + huge +
                          "</text></answer></question></quiz>";
  // Memory is measured only without AddressSanitizer and when the peak can be reset. The xml
  // string is built first, so its own size is not counted.
  const bool measured = !testing::kAddressSanitizer && testing::reset_peak_memory();
  const std::int64_t before_kb = testing::memory_use().resident_kb;
  const MoodleExport read = read_moodle_xml(xml);
  // added_kb is the peak during reading minus the resident size before it.
  const std::int64_t added_kb = testing::memory_use().peak_kb - before_kb;
  ASSERT_EQ(read.drafts.size(), 2u);
  EXPECT_EQ(read.drafts[0].problem, DraftProblem::html_too_long);
  EXPECT_EQ(read.drafts[0].detail, 1);
  EXPECT_EQ(read.drafts[1].problem, DraftProblem::html_too_long);
  EXPECT_EQ(read.drafts[1].detail, 5);
  if (measured) {
    // 8 << 10 KiB is 8 MiB, a quarter of one huge text, so even a single full copy of it would
    // fail.
    EXPECT_LT(added_kb, std::int64_t{8} << 10);
  }
}

TEST(TextOfHtml, IsOneLineOfText) {
  struct Row {
    const char* name;
    const char* html;
    const char* text;
  };
  // Whitespace runs fold to one space and the ends are trimmed. A numeric reference to a lone
  // surrogate (D800) becomes U+FFFD, and an unknown entity or a bare & stays as written.
  const Row rows[] = {
      {"inline tags join, blocks part words, breaks part lines",
       "<p>H<sub>2</sub>O</p><p>is<br/>water</p>", "H_2O is / water"},
      {"entities, named and numbered", "a&lt;b &amp;&nbsp;&#20013;&#x6587; &quot;x&quot;",
       "a<b & 中文 \"x\""},
      {"an unknown entity or a lone ampersand stays, a surrogate is replaced",
       "&bogus; R&D &#xD800;", "&bogus; R&D \uFFFD"},
      {"line breaks and runs of spaces", "  one\r\n two\t\tthree  ", "one two three"},
      {"a tag never closed ends the text", "text <b", "text"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(text_of_html(row.html), row.text);
  }
}

TEST(ReadMoodleXml, FilesThatAreNoMoodleExportAreRefusedWhole) {
  struct Row {
    const char* name;
    std::string xml;
    MoodleFault fault;
    int line;
  };
  std::string deep = "<quiz>";
  // deep opens kMaxXmlDepth <a> elements under <quiz>, one level past the limit, and never closes
  // them. too_deep is still reported rather than not_well_formed, so depth is checked as each
  // element opens.
  for (int i = 0; i < kMaxXmlDepth; ++i) deep += "<a>";
  const Row rows[] = {
      {"not well-formed", "<quiz>\n<question>\n</quiz>", MoodleFault::not_well_formed, 3},
      {"entities that expand a billion times",
       "<!DOCTYPE quiz [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;'>]>"
       "<quiz>&b;</quiz>",
       MoodleFault::has_doctype, 1},
      {"an external entity",
       "<!DOCTYPE quiz [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><quiz>&e;</quiz>",
       MoodleFault::has_doctype, 1},
      {"nesting too deep", deep, MoodleFault::too_deep, 1},
      {"another XML document", "<html><body/></html>", MoodleFault::not_a_quiz, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const MoodleExport read = read_moodle_xml(row.xml);
    EXPECT_EQ(read.fault, row.fault);
    EXPECT_EQ(read.line, row.line);
    // A file-wide fault keeps no drafts at all, not even those read before it.
    EXPECT_TRUE(read.drafts.empty());
  }
}

}  // namespace
}  // namespace quiz::import
