#include "question_bank/question_file.h"

#include <optional>

#include "question_bank/text_split.h"
#include "support/encoding.h"

namespace quiz {
namespace {

// Stops at the first line, so a long text is not walked beyond it.
bool holds_a_line(const Text& text) {
  bool found = false;
  walk_pieces(text, "\r\n", 0, [&found](std::string_view piece) {
    found = !piece.empty();
    return found ? Walk::stop : Walk::go_on;
  });
  return found;
}

// Converts the bytes as they arrive; the conversion of a whole buffer is the same with one piece.
class ConvertingSink final : public ReadSink {
 public:
  void expect(std::size_t size) override { converter_.emplace(size); }
  void take(std::string_view piece) override {
    received_ += piece.size();
    converter_->add(piece);
  }

  QuestionText finish(ReadResult read) {
    if (read != ReadResult::complete) return {{}, FileProblem::cannot_read, read};
    if (received_ == 0) return {{}, FileProblem::empty};
    std::optional<Bytes> converted = converter_->finish();
    if (!converted) return {{}, FileProblem::not_utf8};
    // Cut in place: a copy of a large file's text would double what the load holds at its peak.
    if (std::size_t zero = converted->find('\0'); zero != Bytes::npos) converted->resize(zero);
    const FileProblem problem = holds_a_line(*converted) ? FileProblem::none : FileProblem::no_line;
    return {std::move(*converted), problem};
  }

 private:
  std::optional<Utf8ToGb18030Stream> converter_;
  std::size_t received_{0};
};

}  // namespace

QuestionText question_text_from_bytes(std::string_view bytes) {
  ConvertingSink sink;
  sink.expect(bytes.size());
  sink.take(bytes);
  return sink.finish(ReadResult::complete);
}

QuestionText read_question_text(const FileServices& files, const Path& path) {
  ConvertingSink sink;
  const ReadResult read = files.read_file(path, sink);
  return sink.finish(read);
}

}  // namespace quiz
