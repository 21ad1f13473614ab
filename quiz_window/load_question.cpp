#include "quiz_window/load_question.h"

#include <algorithm>

#include "question_bank/text_split.h"
#include "quiz_window/draw.h"
#include "quiz_window/error_locations.h"
#include "support/encoding.h"
#include "support/text_literal.h"

namespace quiz {
namespace {

const Text kLineBreak = "\r\n";

void warn(MessageBoxes& boxes, const Text& message, const Path& path) {
  boxes.show("信息："_gb, message + kLineBreak + path_for_display(path), BoxIcon::warning);
}

void set_options(QuizControls& controls, ButtonState state) {
  for (Control option : kOptionButtons) controls.set_state(option, state);
}

// Why a question file could not be read, in the user's words.
struct ReadFailureReason {
  ReadResult read;
  const char* reason;
};
constexpr ReadFailureReason kReadFailureReasons[] = {
    {ReadResult::missing, "文件已经不在了"},        {ReadResult::folder, "这是一个文件夹"},
    {ReadResult::not_regular, "这不是普通文件"},    {ReadResult::too_large, "文件大于 256 MB"},
    {ReadResult::cannot_open, "无法打开"},          {ReadResult::read_failed, "读取时出错"},
    {ReadResult::in_use, "文件正被另一个程序写入"},
};

struct ProblemMessage {
  FileProblem problem;
  const char* message;
};
constexpr ProblemMessage kProblemMessages[] = {
    {FileProblem::empty, "题目文件是空的："},
    {FileProblem::not_utf8, "题目文件不是 UTF-8 编码："},
    {FileProblem::no_line, "题目文件里没有文字："},
};

// The first line of the warning about a file that gives no question.
Text unusable_file_message(FileProblem problem, ReadResult read) {
  if (problem == FileProblem::cannot_read) {
    const auto* row = std::find_if(std::begin(kReadFailureReasons), std::end(kReadFailureReasons),
                                   [read](const ReadFailureReason& r) { return r.read == read; });
    const Text reason = row == std::end(kReadFailureReasons) ? Text{} : Text{row->reason};
    return "无法读取题目文件（"_gb + utf8_to_gb18030_lossy(reason) + "）："_gb;
  }
  const auto* row =
      std::find_if(std::begin(kProblemMessages), std::end(kProblemMessages),
                   [problem](const ProblemMessage& m) { return m.problem == problem; });
  return row == std::end(kProblemMessages) ? Text{} : utf8_to_gb18030_lossy(row->message);
}

const Text kNoQuestionFileMessage =
    "没有找到题目文件。请把题目文件（*.txt，UTF-8 编码）放进文件夹："_gb;

// What a listing that failed means for the click; `loaded` when it did not fail.
LoadResult folder_failure(ListResult listed) {
  switch (listed) {
    case ListResult::listed:
      return LoadResult::loaded;
    case ListResult::missing:
    case ListResult::not_a_folder:
      return LoadResult::no_folder;
    case ListResult::cannot_open:
    case ListResult::read_failed:
      return LoadResult::folder_unreadable;
  }
  return LoadResult::no_folder;
}

// The first line of the warning about a question folder that could not be listed. A folder that
// is there but cannot be read is never said to hold no question file: its files are still there.
Text folder_failure_message(ListResult listed) {
  switch (listed) {
    case ListResult::cannot_open:
      return "无法读取题目文件夹（无法打开）："_gb;
    case ListResult::read_failed:
      return "无法读取题目文件夹（读取时出错）："_gb;
    default:
      return kNoQuestionFileMessage;
  }
}

// Appends the text of a question file to the load buffer. The text is released on return, so a
// large file is not held twice while the fields are picked.
QuestionText append_file_text(QuizControls& controls, QuestionText file) {
  controls.append_content(Control::编辑框1, file.text);
  return {{}, file.problem, file.read};
}

// Each field is picked from the load buffer as it stands, in the order the window expects.
void fill_fields(QuizControls& controls) {
  auto line = [&controls](std::int32_t index) {
    return pick_line(controls.content(Control::编辑框1), index);
  };
  controls.set_caption(Control::按钮5, "题目："_gb + line(1));
  controls.set_caption(Control::标签1, line(6));
  controls.set_caption(Control::按钮1, line(2));
  controls.set_caption(Control::按钮2, line(3));
  controls.set_caption(Control::按钮3, line(4));
  controls.set_caption(Control::按钮4, line(5));
}

}  // namespace

LoadOutcome load_question(QuizControls& controls, MessageBoxes& boxes, RandomSource& random,
                          const FileServices& files) {
  const Path folder = question_folder(files.run_directory());
  const FolderListing listing = files.list_question_files(folder);
  // Listed before anything changes, so the current question stays as it was.
  if (const LoadResult result = folder_failure(listing.result); result != LoadResult::loaded) {
    warn(boxes, folder_failure_message(listing.result), folder);
    return {result};
  }
  if (listing.names.empty()) {
    warn(boxes, kNoQuestionFileMessage, folder);
    return {LoadResult::no_question_file};
  }
  controls.set_content(Control::编辑框1, {});
  set_options(controls, ButtonState::enabled);
  controls.set_caption(Control::按钮_开始, "刷新题目"_gb);

  IntegerArray drawn;
  draw_distinct(drawn, 1, 1, listing.names.count(), random);
  const Path name = listing.names.at(drawn.at(1, error_locations::kLoadQuestionDrawnIndex),
                                     error_locations::kLoadQuestionDrawnName);
  const Path path = folder / name;
  const QuestionText file = append_file_text(controls, read_question_text(files, path));
  controls.append_content(Control::编辑框1, kLineBreak);

  fill_fields(controls);
  if (file.problem == FileProblem::none) return {LoadResult::loaded, name};
  // The options stay locked, so nothing can be judged against an empty answer, and the user
  // learns which file is at fault and why.
  set_options(controls, ButtonState::disabled);
  warn(boxes, unusable_file_message(file.problem, file.read), path);
  return {LoadResult::file_unusable, name, file.problem, file.read};
}

}  // namespace quiz
