#include "quiz_window/check_answer.h"

#include "support/text_literal.h"

namespace quiz {

Verdict check_answer(QuizControls& controls, MessageBoxes& boxes, Control option) {
  for (Control button : kOptionButtons) controls.set_state(button, ButtonState::disabled);
  const Verdict verdict = controls.caption(option) == controls.caption(Control::标签1)
                              ? Verdict::right
                              : Verdict::wrong;
  const bool right = verdict == Verdict::right;
  boxes.show("信息："_gb, right ? "恭喜答对了"_gb : "答错了"_gb, BoxIcon::none);
  controls.add_item(Control::列表框1, controls.caption(Control::按钮5) + "回答："_gb +
                                          controls.caption(option) + (right ? " √"_gb : " ×"_gb));
  return verdict;
}

}  // namespace quiz
