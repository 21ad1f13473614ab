#include "question_files/batch_write.h"

#include <cerrno>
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

WriteResult BatchWrite::stage(std::string_view bytes) {
  if (folder_.error != 0) return {WriteFailure::create, folder_.error};
  const FileWriter::Temporary temporary = writer_.create_temporary(folder_.handle);
  if (temporary.error != 0) return {WriteFailure::create, temporary.error};
  temporaries_.push_back(temporary.name);
  if (!std::exchange(left_overs_removed_, true)) {
    remove_left_overs(writer_, folder_.handle, temporary.name);
  }
  if (!new_file_attributes_) new_file_attributes_ = writer_.new_file_attributes();
  WriteResult result;
  if (const int error = writer_.write(temporary.handle, bytes)) {
    result = {WriteFailure::write, error};
  } else if (const int kept = writer_.keep_attributes(temporary.handle, *new_file_attributes_)) {
    result = {WriteFailure::flush, kept};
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
