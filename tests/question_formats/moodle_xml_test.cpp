/*
 * Each test runs Moodle XML through testing::collected_moodle. The XML comes from the fixture file
 * or is built inline. The tests then check the file-level fault and line, and the drafts in
 * question order. A draft that cannot be imported carries a DraftProblem and a detail number in
 * place of its text. Table-driven tests use SCOPED_TRACE with the row's name so a failure says
 * which case broke. TextOfHtml calls text_of_html directly, since the reader uses that conversion
 * for question and answer text.
 */
#include "question_formats/moodle/moodle_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "question_formats/moodle/html_text.h"
#include "question_formats/readers/xml_reader.h"
#include "tests/process_memory.h"
#include "tests/question_formats/collected_drafts.h"
#include "tests/question_formats/moodle_questions.h"
#include "tests/temp_folder.h"

namespace quiz::formats {
namespace {

using Options = std::vector<std::string>;

TEST(ReadMoodleXml, ImportsFourAnswerMultipleChoiceAndNamesTheRest) {
  const testing::CollectedMoodle read = testing::collected_moodle(
      testing::file_bytes(std::string(QUIZ_FORMAT_FIXTURES) + "/moodle.xml"));
  ASSERT_EQ(read.fault, MoodleFault::none);
  ASSERT_EQ(read.drafts.size(), 3u);  // the category gives none
  const Draft& salt = read.drafts[0];
  // The line is where the question stands in the fixture, so a maintainer can find it there.
  EXPECT_EQ(salt.line, 14);
  EXPECT_EQ(salt.problem, DraftProblem::none);
  EXPECT_EQ(salt.question, "Which is salt & which is water? / Pick salt's formula:");
  // The subscripts come out as "_2", which is how scripted writes a subscript digit.
  EXPECT_EQ(salt.options, (Options{"H_2O", "NaCl", "CO_2", "O_2"}));
  EXPECT_EQ(salt.answer, "NaCl");
  // A question of another type still gives a draft, naming its type in kind, so the user learns
  // what was left out.
  EXPECT_EQ(read.drafts[1].problem, DraftProblem::other_question_type);
  EXPECT_EQ(read.drafts[1].kind, "truefalse");
  // For option_count the detail is how many answers the question had, here five.
  EXPECT_EQ(read.drafts[2].problem, DraftProblem::option_count);
  EXPECT_EQ(read.drafts[2].detail, 5);
}

// Only an answer with full marks, 100 however it is written, is right; negative and partial marks
// are wrong. The detail of right_answer_count is how many full-mark answers there were: 0 in
// "partly right only" and 2 in "two right".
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
    // The question text format is plain_text, so the tags in this XML are the only markup.
    std::string xml =
        "<quiz><question type='multichoice'><questiontext format='plain_text'>"
        "<text>Q</text></questiontext>";
    // letter++ gives the current letter and then moves on, so the four answers read a, b, c, d
    // whatever their fractions.
    char letter = 'a';
    for (const char* fraction : row.fractions) {
      xml +=
          std::string("<answer fraction='") + fraction + "'><text>" + letter++ + "</text></answer>";
    }
    // The quiz is closed only after every answer is added, so each row is one well-formed
    // question.
    const testing::CollectedMoodle read = testing::collected_moodle(xml + "</question></quiz>");
    ASSERT_EQ(read.drafts.size(), 1u);
    EXPECT_EQ(read.drafts[0].problem, row.problem);
    EXPECT_EQ(read.drafts[0].detail, row.detail);
  }
}

// Markup in CDATA reaches text_of_html as HTML: tags are dropped and named entities are decoded.
// An &amp; in the XML leaves an entity for the HTML to decode, as in "20&amp;deg;C" giving "20°C".
TEST(ReadMoodleXml, HtmlIsTheTextABrowserShows) {
  struct Row {
    const char* name;
    std::string xml;
    std::string question;
    Options options;
  };
  // The second row checks that a '<' followed by a space is kept as text and does not start a tag.
  // The third row checks that a '>' inside style, script or a comment does not end them early.
  const Row rows[] = {
      {"named references",
       testing::multichoice("<text><![CDATA[<p>3 &times; 4 = ? It&rsquo;s easy</p>]]></text>",
                            {"<text>7</text>", "<text>12</text>",
                             "<text><![CDATA[&frac12;]]></text>", "<text>20&amp;deg;C</text>"}),
       "3 × 4 = ? It’s easy",
       {"7", "12", "½", "20°C"}},
      {"an escaped '<' that starts no tag",
       testing::multichoice("<text>Is 3 &lt; 5 and 7 &gt; 6?</text>",
                            {"<text>x &lt; 1</text>", "<text>x &lt; 2</text>",
                             "<text>x &gt; 2</text>", "<text>x = 2</text>"}),
       "Is 3 < 5 and 7 > 6?",
       {"x < 1", "x < 2", "x > 2", "x = 2"}},
      {"scripts, styles and comments are not shown",
       testing::multichoice(
           "<text><![CDATA[<style>p > b {}</style>Pick<!-- a > b --> one"
           "<script>if (a > b) c();</script>]]></text>",
           {"<text>a</text>", "<text>b</text>", "<text>c</text>", "<text>d</text>"}),
       "Pick one",
       {"a", "b", "c", "d"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const testing::CollectedMoodle read = testing::collected_moodle(row.xml);
    ASSERT_EQ(read.drafts.size(), 1u);
    EXPECT_EQ(read.drafts[0].problem, DraftProblem::none);
    EXPECT_EQ(read.drafts[0].question, row.question);
    EXPECT_EQ(read.drafts[0].options, row.options);
    // Each row expects its second option to be the answer that multichoice marks right.
    EXPECT_EQ(read.drafts[0].answer, row.options[1]);
  }
}

// Only what the quiz would show counts as media. That means a picture tag in question or answer
// HTML, or a file element beside question or answer text. A file in general feedback does not
// count, and neither does a tag written as text in plain_text format.
TEST(ReadMoodleXml, QuestionsThatShowPicturesOrSoundAreSkipped) {
  const std::string text = "<text>Q</text>";
  // A file element with base64 content, placed beside whichever text a row chooses.
  const std::string file = "<file name='hello.mp3' path='/' encoding='base64'>SUQz</file>";
  const std::vector<std::string> answers{text, text, text, text};
  std::vector<std::string> answer_with_picture = answers;
  // The tag is inside CDATA, so the answer's HTML holds a real img tag.
  answer_with_picture[2] = "<text><![CDATA[<img src='@@PLUGINFILE@@/cat.png'>]]></text>";
  std::vector<std::string> answer_with_file = answers;
  answer_with_file[3] = text + file;
  struct Row {
    const char* name;
    std::string xml;
    DraftProblem problem;
  };
  const Row rows[] = {
      {"a sound in a file beside the question text",
       testing::multichoice(
           "<text><![CDATA[<p>Listen to this greeting:</p><p><audio controls><source "
           "src='@@PLUGINFILE@@/hello.mp3'></audio></p><p>What language is being "
           "spoken?</p>]]></text>" +
               file,
           answers),
       DraftProblem::needs_media},
      {"a file beside the question text alone", testing::multichoice(text + file, answers),
       DraftProblem::needs_media},
      {"a picture in the question text",
       testing::multichoice(
           "<text>Which animal is in the picture? &lt;img src='cat.png'&gt;</text>", answers),
       DraftProblem::needs_media},
      {"a picture in an answer", testing::multichoice(text, answer_with_picture),
       DraftProblem::needs_media},
      {"a file beside an answer", testing::multichoice(text, answer_with_file),
       DraftProblem::needs_media},
      {"a file of the feedback, which the quiz does not show",
       testing::multichoice(text, answers,
                            "<generalfeedback><text>F</text>" + file + "</generalfeedback>"),
       DraftProblem::none},
      {"a tag in plain text is text",
       testing::multichoice("<text>&lt;img&gt;</text>", answers, "", "plain_text"),
       DraftProblem::none},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const testing::CollectedMoodle read = testing::collected_moodle(row.xml);
    ASSERT_EQ(read.drafts.size(), 1u);
    EXPECT_EQ(read.drafts[0].problem, row.problem);
  }
}

// A text longer than is read skips its question, named by the field, and is not copied on the
// way: a 32 MiB question text adds a small part of its size to the memory the reading takes.
TEST(ReadMoodleXml, AHugeTextSkipsItsQuestionWithoutCopiesOfIt) {
  // 32 << 20 is 33,554,432 bytes, far longer than any text the reader takes.
  const std::string huge(std::size_t{32} << 20, 'x');
  const std::string answers =
      "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\"><text>b</text>"
      "</answer><answer fraction=\"0\"><text>c</text></answer>";
  // The first question has the huge text as its question text. The second has it as its fourth
  // answer. The detail names the field: 1 for the question text and 2 to 5 for the answers, so
  // that fourth answer is 5.
  const std::string xml = "<quiz><question type=\"multichoice\"><questiontext><text>" + huge +
                          "</text></questiontext>" + answers +
                          "<answer fraction=\"0\"><text>d</text></answer></question>"
                          "<question type=\"multichoice\"><questiontext><text>q</text>"
                          "</questiontext>" +
                          answers + "<answer fraction=\"0\"><text>" + huge +
                          "</text></answer></question></quiz>";
  // Memory is measured only when not under AddressSanitizer and only if the peak can be reset. The
  // && means reset_peak_memory is not even called under the sanitizer.
  const bool measured = !testing::kAddressSanitizer && testing::reset_peak_memory();
  const std::int64_t before_kb = testing::memory_use().resident_kb;
  const testing::CollectedMoodle read = testing::collected_moodle(xml);
  // Peak minus the resident size before reading is what reading the 64 MiB document added. The
  // document's own string is already counted in the starting figure.
  const std::int64_t added_kb = testing::memory_use().peak_kb - before_kb;
  ASSERT_EQ(read.drafts.size(), 2u);
  EXPECT_EQ(read.drafts[0].problem, DraftProblem::html_too_long);
  EXPECT_EQ(read.drafts[0].detail, 1);
  EXPECT_EQ(read.drafts[1].problem, DraftProblem::html_too_long);
  EXPECT_EQ(read.drafts[1].detail, 5);
  if (measured) {
    // 8 << 10 KB is 8 MiB, a quarter of one huge text, so even one copy of a text would fail this
    // check.
    EXPECT_LT(added_kb, std::int64_t{8} << 10);
  }
}

// Inline tags such as sub join their text, so "H<sub>2</sub>O" gives "H_2O". Block tags put a
// space between words, and br becomes " / ". Entities are decoded. Whitespace runs fold to one
// space, and the ends are trimmed.
TEST(TextOfHtml, IsOneLineOfText) {
  struct Row {
    const char* name;
    const char* html;
    const char* text;
  };
  // A lone surrogate such as &#xD800; is no character and becomes U+FFFD. An unknown entity or a
  // bare & is kept as written. An unclosed tag drops everything from its '<' on, and the space
  // before it is trimmed.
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

// Each fault refuses the whole file, so no row yields any draft even where questions come before
// the fault.
TEST(ReadMoodleXml, FilesThatAreNoMoodleExportAreRefusedWhole) {
  struct Row {
    const char* name;
    std::string xml;
    MoodleFault fault;
    int line;
  };
  std::string deep = "<quiz>";
  // The a elements plus quiz nest one level past kMaxXmlDepth. The row expects too_deep even
  // though nothing is closed, so depth is reported before well-formedness.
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
    const testing::CollectedMoodle read = testing::collected_moodle(row.xml);
    EXPECT_EQ(read.fault, row.fault);
    EXPECT_EQ(read.line, row.line);
    EXPECT_TRUE(read.drafts.empty());
  }
}

}  // namespace
}  // namespace quiz::formats
