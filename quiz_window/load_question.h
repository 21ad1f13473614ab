#pragma once
// The start button's action. It lists the question folder afresh, draws one question file at
// random, keeps that file's text in the load buffer (编辑框1) and fills the question record into
// the window: the question on 按钮5, the options on 按钮1 to 按钮4, the answer hidden in 标签1.
// A folder without question files or that cannot be read, and a file that gives no question, are
// reported in a message box instead of loading nothing. The action returns what it did, so that
// callers need not read it back out of the window or the box.

#include "question_bank/file_services.h"
#include "question_bank/question_file.h"
#include "support/message_boxes.h"
#include "support/path.h"
#include "support/quiz_controls.h"
#include "support/random_source.h"

namespace quiz {

enum class LoadResult {
  loaded,             // the drawn file's question is shown and the options are open
  no_folder,          // no question folder is at its path; the window is unchanged
  folder_unreadable,  // the question folder is there but cannot be opened or read to the end;
                      // the window is unchanged
  no_question_file,   // the folder holds no question file; the window is unchanged
  file_unusable,      // the drawn file gives no question: the options are locked, a box says why
};

struct LoadOutcome {
  LoadResult result{LoadResult::loaded};
  // The name of the drawn file; empty when nothing was drawn.
  Path drawn_file{};
  // Why the drawn file gives no question, and what its read said; none and complete otherwise.
  FileProblem problem{FileProblem::none};
  ReadResult read{ReadResult::complete};
};

LoadOutcome load_question(QuizControls& controls, MessageBoxes& boxes, RandomSource& random,
                          const FileServices& files);

}  // namespace quiz
