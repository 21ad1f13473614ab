#include "quiz_window/qt/quiz_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <array>

#include "quiz_window/qt/caption_button.h"
#include "quiz_window/qt/history_list.h"
#include "quiz_window/qt/load_buffer_edit.h"
#include "support/fatal_error.h"
#include "support/text_literal.h"

namespace quiz_qt {
namespace {

using quiz::operator""_gb;

using quiz::Control;

const quiz::Text kNoText{};

// The kinds of widget that show the controls.
enum class Kind { caption_button, answer_label, load_buffer, unused_edit, history };

// One row per control: its widget's kind, its place and outer size in the client area, and its
// position in the Tab cycle (0: outside it). 标签1 and the two edit boxes lie beyond the right
// edge on purpose: they hold state, or nothing, and are never seen. The rows are in the order the
// widgets are made; the name of each is control_name's.
struct ControlRow {
  Control control;
  Kind kind;
  QRect place;
  int tab_position;
};
constexpr ControlRow kControls[] = {
    {Control::按钮_开始, Kind::caption_button, {120, 256, 128, 64}, 1},
    {Control::按钮5, Kind::caption_button, {3, 0, 360, 88}, 8},
    {Control::按钮1, Kind::caption_button, {3, 96, 176, 64}, 4},
    {Control::按钮2, Kind::caption_button, {187, 96, 176, 64}, 5},
    {Control::按钮3, Kind::caption_button, {3, 168, 176, 64}, 6},
    {Control::按钮4, Kind::caption_button, {187, 168, 176, 64}, 7},
    {Control::标签1, Kind::answer_label, {784, 320, 208, 24}, 0},
    {Control::编辑框1, Kind::load_buffer, {816, 104, 80, 96}, 2},
    {Control::编辑框20, Kind::unused_edit, {816, 72, 80, 20}, 3},
    {Control::列表框1, Kind::history, {371, 1, 397, 367}, 9},
};
constexpr int kTabCycleLength = QuizWindow::kTabCycleLength;

// Every control has exactly one row, and the Tab positions 1 to kTabCycleLength are each taken
// once.
constexpr bool table_is_complete() {
  if (!quiz::one_row_per_control(kControls)) return false;
  for (int position = 1; position <= kTabCycleLength; ++position) {
    int rows = 0;
    for (const ControlRow& row : kControls) rows += row.tab_position == position;
    if (rows != 1) return false;
  }
  for (const ControlRow& row : kControls) {
    if (row.tab_position < 0 || row.tab_position > kTabCycleLength) return false;
  }
  return true;
}
static_assert(table_is_complete(), "kControls needs one row per control and a whole Tab cycle");

constexpr const ControlRow& row_of(Control control) {
  return quiz::row_of_control(kControls, control);
}

// A new widget of `kind` in `window`.
QWidget* make_widget(Kind kind, QWidget* window) {
  switch (kind) {
    case Kind::caption_button:
      return new CaptionButton({}, window);
    case Kind::answer_label: {
      // 标签1 keeps the correct answer out of sight, and its widget shows nothing: a screen
      // reader reads a label's text out wherever it lies, which would give the answer away.
      auto* label = new QLabel(window);
      label->setTextFormat(Qt::PlainText);
      label->setFocusPolicy(Qt::NoFocus);
      return label;
    }
    case Kind::load_buffer: {
      auto* edit = new LoadBufferEdit(window);
      edit->setAccessibleName(QStringLiteral("载入的题目文本"));
      return edit;
    }
    case Kind::unused_edit: {
      auto* edit = new QLineEdit(window);
      edit->setAccessibleName(QStringLiteral("未使用的输入框"));
      return edit;
    }
    case Kind::history: {
      auto* list = new HistoryList(window);
      list->setAccessibleName(QStringLiteral("答题记录"));
      return list;
    }
  }
  return nullptr;
}

// What a screen reader says for a push button. An option is read with its number before its
// caption, so the four options can be told apart and none is read as nothing while it is empty;
// the question button, while it shows no question, by what it is for. Other buttons are read by
// their caption.
QString spoken_name(Control control, const QString& caption) {
  if (control == Control::按钮5) return caption.isEmpty() ? QStringLiteral("题目") : caption;
  const auto* option = std::find(quiz::kOptionButtons.begin(), quiz::kOptionButtons.end(), control);
  if (option == quiz::kOptionButtons.end()) return caption;
  QString name =
      QStringLiteral("选项 ") + QString::number(option - quiz::kOptionButtons.begin() + 1);
  if (!caption.isEmpty()) name += QStringLiteral("：") + caption;
  return name;
}

}  // namespace

QuizWindow::QuizWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {
  // The title bar shows no text. An empty title would not do: Qt publishes the program's name
  // in its place, and some window managers write "Unnamed Window" there. A single space shows
  // nothing everywhere.
  setWindowTitle(QStringLiteral(" "));
  // A screen reader still names the window.
  setAccessibleName(QStringLiteral("答题"));
  QPalette client = palette();
  client.setColor(QPalette::Window, client.color(QPalette::Button));
  setPalette(client);
  setAutoFillBackground(true);
  setFixedSize(kOuterSize);

  create_controls();
  set_tab_order();

  // Esc closes the window from whichever control has the focus, as the close box does.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void QuizWindow::create_controls() {
  for (const ControlRow& row : kControls) {
    QWidget* control = make_widget(row.kind, this);
    widgets_[quiz::control_index(row.control)] = control;
    // Widgets carry their controls' names, so tests and accessibility tools can find them.
    std::string_view name = quiz::control_name(row.control);
    control->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    control->setGeometry(row.place);
  }
  button(Control::按钮_开始)->set_caption("开始答题"_gb);
  answer_ = "标签"_gb;
  for (const ControlRow& row : kControls) {
    if (row.kind == Kind::caption_button) update_spoken_name(row.control);
  }
}

void QuizWindow::update_spoken_name(Control control) {
  CaptionButton* shown = button(control);
  shown->setAccessibleName(spoken_name(control, shown->shown_caption()));
}

std::array<QWidget*, QuizWindow::kTabCycleLength> QuizWindow::tab_cycle() const {
  std::array<QWidget*, kTabCycleLength> cycle{};
  for (const ControlRow& row : kControls) {
    if (row.tab_position > 0) cycle[row.tab_position - 1] = widget(row.control);
  }
  return cycle;
}

void QuizWindow::set_tab_order() {
  const std::array<QWidget*, kTabCycleLength> cycle = tab_cycle();
  for (std::size_t i = 1; i < cycle.size(); ++i) setTabOrder(cycle[i - 1], cycle[i]);
}

CaptionButton* QuizWindow::button(Control control) const {
  if (row_of(control).kind != Kind::caption_button) return nullptr;
  return static_cast<CaptionButton*>(widget(control));
}

QWidget* QuizWindow::widget(Control control) const {
  return widgets_[quiz::control_index(control)];
}

LoadBufferEdit* QuizWindow::load_buffer() const {
  return static_cast<LoadBufferEdit*>(widget(Control::编辑框1));
}

const quiz::Text& QuizWindow::caption(Control control) const {
  if (control == Control::标签1) return answer_;
  CaptionButton* shown = button(control);
  return shown != nullptr ? shown->caption() : kNoText;
}

void QuizWindow::set_caption(Control control, const quiz::Text& caption) {
  if (control == Control::标签1) {
    answer_ = caption;
  } else if (CaptionButton* shown = button(control)) {
    shown->set_caption(caption);
    update_spoken_name(control);
  }
}

void QuizWindow::set_state(Control control, quiz::ButtonState state) {
  CaptionButton* shown = button(control);
  if (shown == nullptr) return;
  const bool had_focus = focusWidget() == shown;
  shown->setEnabled(state == quiz::ButtonState::enabled);
  // Qt hands the focus of a disabled control on to the next one in the Tab cycle, which after an
  // answer is 按钮5, where Space does nothing. It goes to the first enabled control instead, as
  // on Windows: 按钮_开始, so that Space loads the next question.
  if (had_focus && !shown->isEnabled()) focus_first_enabled_control();
}

void QuizWindow::focus_first_enabled_control() {
  for (QWidget* candidate : tab_cycle()) {
    if (candidate->isEnabled()) {
      candidate->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}
const quiz::Text& QuizWindow::content(Control control) const {
  return control == Control::编辑框1 ? load_buffer()->content() : kNoText;
}

void QuizWindow::set_content(Control control, const quiz::Text& content) {
  if (control == Control::编辑框1) load_buffer()->set_content(content);
}

void QuizWindow::append_content(Control control, const quiz::Text& addition) {
  if (control == Control::编辑框1) load_buffer()->append_content(addition);
}

void QuizWindow::add_item(Control control, const quiz::Text& item) {
  if (control == Control::列表框1) static_cast<HistoryList*>(widget(control))->add_line(item);
}

void QuizWindow::open() {
  fit_to_frame();
  widget(Control::按钮_开始)->setFocus();
  show();
  // Without a window manager nothing activates a new window; with one, this asks for it.
  activateWindow();
  raise();
  // A window manager reports the frame a few milliseconds after mapping, not always with an
  // event that reaches this window: look again shortly.
  for (int delay_ms : {50, 250, 1000})
    QTimer::singleShot(delay_ms, this, [this] { fit_to_frame(); });
}

bool QuizWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::Move || event->type() == QEvent::Show) fit_to_frame();
  return handled;
}

void QuizWindow::closeEvent(QCloseEvent* event) {
  // Once a fatal run-time error is raised, nothing done on the window has any effect; the error
  // box alone ends the program.
  if (quiz::fatal_error_raised()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void QuizWindow::fit_to_frame() {
  const QRect outer = frameGeometry();
  const QRect client = geometry();
  const QMargins frame(client.left() - outer.left(), client.top() - outer.top(),
                       outer.right() - client.right(), outer.bottom() - client.bottom());
  if (frame == fitted_frame_) return;
  fitted_frame_ = frame;
  setFixedSize(kOuterSize.shrunkBy(frame));
  QPoint place;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // Integer division truncates toward zero, as the place is defined, also when the screen is
    // smaller than the window.
    place = area.topLeft() + QPoint((area.width() - kOuterSize.width()) / 2,
                                    (area.height() - kOuterSize.height()) / 2);
  }
  move(place);  // moves the frame's top-left corner
}

}  // namespace quiz_qt
