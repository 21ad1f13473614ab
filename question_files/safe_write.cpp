#include "question_files/safe_write.h"

#include <cerrno>

#include "question_bank/file_services.h"

namespace quiz::question_files {
namespace {

struct Place {
  std::string folder;
  std::string name;
};

Place place_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  const std::string folder = parent_folder(path);
  return {folder.empty() ? "/" : folder, path.substr(slash + 1)};
}

enum class Taking { replace, only_if_free };

// One write of `bytes` under `name` in an open folder: to a temporary file, flushed, then
// renamed. The temporary file is removed on every failure.
class FolderWrite final {
 public:
  FolderWrite(FileWriter& writer, FileWriter::Handle folder) : writer_(writer), folder_(folder) {}

  WriteResult write(const std::string& name, std::string_view bytes,
                    const FileAttributes& attributes, Taking taking) {
    const FileWriter::Temporary temporary = writer_.create_temporary(folder_);
    if (temporary.error != 0) return {WriteFailure::create, temporary.error};
    WriteResult result = fill(temporary.handle, bytes, attributes);
    if (const int closed = writer_.close(temporary.handle); closed != 0 && result.ok()) {
      result = {WriteFailure::flush, closed};
    }
    if (result.ok()) result = take_name(temporary.name, name, taking);
    if (!result.ok()) {
      writer_.remove(folder_, temporary.name);
      return result;
    }
    if (const int synced = writer_.sync_folder(folder_); synced != 0) {
      return {WriteFailure::sync_folder, synced};
    }
    return result;
  }

 private:
  WriteResult fill(FileWriter::Handle file, std::string_view bytes,
                   const FileAttributes& attributes) {
    if (const int error = writer_.write(file, bytes)) return {WriteFailure::write, error};
    if (const int error = writer_.keep_attributes(file, attributes)) {
      return {WriteFailure::flush, error};
    }
    if (const int error = writer_.sync_file(file)) return {WriteFailure::flush, error};
    return {};
  }

  WriteResult take_name(const std::string& temporary, const std::string& name, Taking taking) {
    if (taking == Taking::replace) {
      const int error = writer_.replace(folder_, temporary, name);
      return error == 0 ? WriteResult{} : WriteResult{WriteFailure::rename, error};
    }
    const int error = writer_.place(folder_, temporary, name);
    if (error == 0) return {};
    return {error == EEXIST ? WriteFailure::exists : WriteFailure::rename, error};
  }

  FileWriter& writer_;
  FileWriter::Handle folder_;
};

// The folder of `path`, open for the time of one call.
class OpenFolder final {
 public:
  OpenFolder(FileWriter& writer, const std::string& path)
      : writer_(writer), opened_(writer.open_folder(path)) {}
  ~OpenFolder() {
    if (opened_.error == 0) writer_.close(opened_.handle);
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  int error() const { return opened_.error; }
  FileWriter::Handle handle() const { return opened_.handle; }

 private:
  FileWriter& writer_;
  FileWriter::Opened opened_;
};

}  // namespace

std::string backup_path(const std::string& path) { return path + ".bak"; }

WriteResult replace_file(FileWriter& writer, const std::string& path, std::string_view old_bytes,
                         std::string_view new_bytes, Backup backup) {
  // Renaming over a link would replace the link; the file it points to is the one meant.
  int error = 0;
  const std::optional<std::string> target = writer.resolve(path, error);
  if (!target) return {WriteFailure::not_found, error};
  const Place place = place_of(*target);
  OpenFolder folder(writer, place.folder);
  if (folder.error() != 0) return {WriteFailure::create, folder.error()};
  const std::optional<FileAttributes> attributes =
      writer.attributes(folder.handle(), place.name, error);
  if (!attributes) return {WriteFailure::not_found, error};
  FolderWrite folder_write(writer, folder.handle());
  if (backup == Backup::keep) {
    const WriteResult saved =
        folder_write.write(backup_path(place.name), old_bytes, *attributes, Taking::replace);
    if (!saved.ok()) return {WriteFailure::backup, saved.error};
  }
  return folder_write.write(place.name, new_bytes, *attributes, Taking::replace);
}

WriteResult create_file(FileWriter& writer, const std::string& path, std::string_view bytes,
                        Overwrite overwrite) {
  const Place place = place_of(path);
  OpenFolder folder(writer, place.folder);
  if (folder.error() != 0) return {WriteFailure::create, folder.error()};
  return FolderWrite(writer, folder.handle())
      .write(place.name, bytes, writer.new_file_attributes(),
             overwrite == Overwrite::yes ? Taking::replace : Taking::only_if_free);
}

}  // namespace quiz::question_files
