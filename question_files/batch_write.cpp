#include "question_files/batch_write.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <utility>

namespace quiz::question_files {

BatchWrite::BatchWrite(FileWriter& writer, const std::string& folder, Overwrite overwrite)
    : writer_(writer),
      folder_(writer.open_folder(folder, FolderLink::follow)),
      overwrite_(overwrite) {}

BatchWrite::~BatchWrite() {
  if (folder_.error != 0) return;
  remove_unplaced();
  writer_.close(folder_.handle);
}

void BatchWrite::remove_unplaced() {
  for (const std::string& temporary : temporaries_) {
    if (!temporary.empty()) writer_.remove(folder_.handle, temporary);
  }
  temporaries_.clear();
}

const std::optional<std::unordered_set<std::string>>& BatchWrite::listed() {
  if (std::exchange(folder_listed_, true) || folder_.error != 0) return names_listed_;
  int error = 0;
  std::vector<std::string> names = writer_.names_in(folder_.handle, "", error);
  if (error == 0)
    names_listed_.emplace(std::make_move_iterator(names.begin()),
                          std::make_move_iterator(names.end()));
  return names_listed_;
}

bool BatchWrite::may_be_taken(const std::string& name) {
  const auto& names = listed();
  return !names || names->contains(name);
}

WriteResult BatchWrite::stage(std::string_view bytes) {
  if (folder_.error != 0) return {WriteFailure::create, folder_.error};
  // The file's bytes are the question, which the folder shows to whoever may read it once the
  // file has its name: it may be as readable while it is written.
  const FileWriter::Temporary temporary = writer_.create_new_file_temporary(folder_.handle);
  if (temporary.error != 0) return {WriteFailure::create, temporary.error};
  temporaries_.push_back(temporary.name);
  if (!std::exchange(left_overs_removed_, true) && listed()) {
    std::vector<std::string> left_overs;
    std::copy_if(listed()->begin(), listed()->end(), std::back_inserter(left_overs),
                 is_temporary_name);
    remove_left_overs(writer_, folder_.handle, temporary.name, left_overs);
  }
  WriteResult result;
  if (const int error = writer_.write(temporary.handle, bytes)) {
    result = {WriteFailure::write, error};
  }
  if (const int closed = writer_.close(temporary.handle); closed != 0 && result.ok()) {
    result = {WriteFailure::flush, closed};
  }
  return result;
}

WriteResult BatchWrite::flush() {
  if (const int error = writer_.sync_file_system(folder_.handle)) {
    return {WriteFailure::flush, error};
  }
  return {};
}

WriteResult BatchWrite::place(std::size_t staged, const std::string& name) {
  std::string& temporary = temporaries_.at(staged);
  const int error = overwrite_ == Overwrite::yes ? writer_.replace(folder_.handle, temporary, name)
                                                 : writer_.place(folder_.handle, temporary, name);
  if (error == EEXIST && overwrite_ == Overwrite::no) return {WriteFailure::exists, error};
  if (error != 0) return {WriteFailure::rename, error};
  temporary.clear();
  return {};
}

WriteResult BatchWrite::finish(FolderSync sync) {
  remove_unplaced();
  if (sync == FolderSync::by_next_flush) return {};
  if (const int error = writer_.sync_folder(folder_.handle)) {
    return {WriteFailure::sync_folder, error};
  }
  return {};
}

}  // namespace quiz::question_files
