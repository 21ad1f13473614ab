// Figures 8 to 10: quiz-import itself, started as a program. Figure 8 times an import of 50,000
// rows beside two bare writers of the same 50,000 files, and an import into a folder that holds
// 50,000 files already beside one into an empty folder, with the same for the bare writer to
// show what the file system itself adds in a full folder. Figure 9 is the peak memory of two inputs
// that used to grow it: a workbook of 660,000 rows that are all skipped, and a Moodle question
// whose text is 250 MiB, each beside the largest part that has to be read. Figure 10 is the cost
// of naming files: 50,000 questions that open with the same 40 characters, whose names differ by
// their copy number alone, beside 50,000 that open differently, and per question beside 1,000 of
// them; dry runs, so that the disk's flushes do not hide it, timed by the processor time they
// take, which a busy machine disturbs far less than the time on the clock.
//
// The folders are on the disk of the build folder, not on a tmpfs: there a flush of the file
// system costs nothing, and the durability that quiz-import pays for would not show.
//
//   import_bench QUIZ_IMPORT DATA_FOLDER [RUNS]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bench/table_row.h"

namespace {

namespace fs = std::filesystem;
using quiz::bench::format_mebibytes;
using quiz::bench::format_seconds;
using quiz::bench::print_row;

constexpr int kRows = 50'000;
constexpr int kBatch = 500;  // as quiz-import writes them
constexpr int kSkippedRows = 660'000;
constexpr std::size_t kHugeText = std::size_t{250} << 20;

void fail(const std::string& what) {
  std::cerr << "import_bench: " << what << '\n';
  std::exit(1);
}

void write_whole(const std::string& path, const std::string& bytes) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0 || write(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    fail("cannot write " + path);
  close(file);
}

std::string read_whole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The file quiz-import makes of the CSV row `question`,a,b,c,d,a.
std::string question_file(const std::string& question) {
  return question + "\r\na\r\nb\r\nc\r\nd\r\na\r\n";
}

std::string question_name(const std::string& prefix, int row) {
  return prefix + std::to_string(row);
}

std::string csv_of_rows(const std::string& prefix, int rows = kRows) {
  std::string csv;
  for (int row = 1; row <= rows; ++row) csv += question_name(prefix, row) + ",a,b,c,d,a\n";
  return csv;
}

// The opening of 40 characters that the questions of figure 10 share, as stock openings in a
// Chinese bank do (下列说法正确的是…): a file's name keeps 40 characters.
const std::string kSharedOpening =
    "下列说法中正确的是哪一项请仔细阅读题目后从四个选项中选出唯一正确的答案并认真作答";

// `rows` rows whose questions open alike and differ after the 40 characters a name keeps, or
// differ from their start.
std::string csv_of_openings(bool shared, int rows) {
  std::string csv;
  for (int row = 1; row <= rows; ++row) {
    const std::string number = std::to_string(row);
    csv += (shared ? kSharedOpening + number : number + kSharedOpening) + ",a,b,c,d,a\n";
  }
  return csv;
}

struct Measured {
  double seconds{};
  double processor_seconds{};  // in the program and in the kernel for it
  double peak_bytes{};
};

// Runs `arguments` with its output thrown away; its time and its peak resident memory.
Measured run_program(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) fail("cannot run " + arguments[0]);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) fail(arguments[0] + " failed");
  const auto seconds_of_time = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  return {took.count(), seconds_of_time(usage.ru_utime) + seconds_of_time(usage.ru_stime),
          static_cast<double>(usage.ru_maxrss) * 1024};
}

double seconds_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

int open_folder(const std::string& folder) {
  const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) fail("cannot open " + folder);
  return handle;
}

// As durable as quiz-import: each file created exclusively under a temporary name and given its
// permissions, the file system flushed once per batch, then each renamed without replacing
// anything, and the folder flushed at the end.
void bare_durable_writer(const std::string& folder, const std::string& prefix) {
  const int handle = open_folder(folder);
  for (int first = 1; first <= kRows; first += kBatch) {
    const int last = std::min(kRows, first + kBatch - 1);
    for (int row = first; row <= last; ++row) {
      const std::string temporary = ".bare-" + std::to_string(row);
      const int file = openat(handle, temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      const std::string bytes = question_file(question_name(prefix, row));
      if (file < 0 || write(file, bytes.data(), bytes.size()) < 0 || fchmod(file, 0644) != 0)
        fail("bare writer: cannot write");
      close(file);
    }
    if (syncfs(handle) != 0) fail("bare writer: syncfs");
    for (int row = first; row <= last; ++row) {
      const std::string name = question_name(prefix, row) + ".txt";
      if (renameat2(handle, (".bare-" + std::to_string(row)).c_str(), handle, name.c_str(),
                    RENAME_NOREPLACE) != 0)
        fail("bare writer: rename");
    }
  }
  if (fsync(handle) != 0) fail("bare writer: fsync");
  close(handle);
}

// The least a writer can do: each file written under its name, and one flush at the end.
void bare_writer_syncing_once(const std::string& folder, const std::string& prefix) {
  const int handle = open_folder(folder);
  for (int row = 1; row <= kRows; ++row) {
    const std::string name = question_name(prefix, row) + ".txt";
    const int file = openat(handle, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string bytes = question_file(question_name(prefix, row));
    if (file < 0 || write(file, bytes.data(), bytes.size()) < 0) fail("bare writer: write");
    close(file);
  }
  if (syncfs(handle) != 0) fail("bare writer: syncfs");
  close(handle);
}

// An empty folder, with the removal of what it held flushed, so that the next flush does not
// pay for it.
void empty_folder(const std::string& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  const int handle = open_folder(folder);
  syncfs(handle);
  close(handle);
}

// Runs `work` in a child process. A child's peak memory counts what it shared with this process
// when it was made, so the large inputs are made where this process never holds them.
void in_child(const std::function<void()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    fail("cannot make an input");
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A zip archive of `entries` (name, content), as an .xlsx is.
void write_zip(const std::string& path,
               const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) fail("cannot make " + path);
  for (const auto& [name, content] : entries) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) fail("zip " + name);
  }
  if (zip_close(archive) != 0) fail("cannot write " + path);
}

// A workbook whose sheet has kSkippedRows rows of one cell, each skipped for too few cells; the
// size of its sheet, the largest part read, goes to the file `sheet_size`.
void make_skipped_rows_workbook(const std::string& path, const std::string& sheet_size) {
  std::string sheet = "<worksheet><sheetData>";
  for (int row = 1; row <= kSkippedRows; ++row) {
    const std::string r = std::to_string(row);
    sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>0</v></c></row>";
  }
  sheet += "</sheetData></worksheet>";
  write_zip(path, {{"xl/workbook.xml",
                    "<workbook xmlns:r='urn:r'><sheets><sheet name='a' sheetId='1' r:id='rId1'/>"
                    "</sheets></workbook>"},
                   {"xl/_rels/workbook.xml.rels",
                    "<Relationships><Relationship Id='rId1' Target='worksheets/s.xml' "
                    "Type='x/worksheet'/><Relationship Id='rId2' Target='strings.xml' "
                    "Type='x/sharedStrings'/></Relationships>"},
                   {"xl/worksheets/s.xml", sheet},
                   {"xl/strings.xml", "<sst><si><t>only a question</t></si></sst>"}});
  write_whole(sheet_size, std::to_string(sheet.size()));
}

// A Moodle export of one question whose text is kHugeText bytes.
void make_huge_moodle_question(const std::string& path) {
  std::string xml = "<quiz><question type=\"multichoice\"><questiontext><text>";
  xml.append(kHugeText, 'x');
  xml += "</text></questiontext>";
  for (const char* fraction : {"100", "0", "0", "0"})
    xml +=
        "<answer fraction=\"" + std::string(fraction) + "\"><text>" + fraction + "</text></answer>";
  xml += "</question></quiz>";
  write_whole(path, xml);
}

void import_figures(const std::string& program, const fs::path& data, int runs) {
  const std::string csv = (data / "import-rows.csv").string();
  write_whole(csv, csv_of_rows("Q"));
  const std::string folder = (data / "import-folder").string();
  std::vector<double> import_empty, durable, once, import_full, durable_full;
  for (int run = 0; run < runs; ++run) {
    empty_folder(folder);
    import_empty.push_back(run_program({program, "--into", folder, csv}).seconds);
    empty_folder(folder);
    durable.push_back(seconds_of([&] { bare_durable_writer(folder, "Q"); }));
    empty_folder(folder);
    once.push_back(seconds_of([&] { bare_writer_syncing_once(folder, "Q"); }));
    empty_folder(folder);
    bare_writer_syncing_once(folder, "P");  // the folder's 50,000 files already there
    import_full.push_back(run_program({program, "--into", folder, csv}).seconds);
    empty_folder(folder);
    bare_writer_syncing_once(folder, "P");
    durable_full.push_back(seconds_of([&] { bare_durable_writer(folder, "Q"); }));
    std::cerr << "import run " << run << ": empty " << import_empty.back() << " s, durable bare "
              << durable.back() << " s, bare once " << once.back() << " s, into full "
              << import_full.back() << " s, durable bare into full " << durable_full.back()
              << " s\n";
  }
  fs::remove_all(folder);
  const double empty = median(import_empty);
  print_row("8. import of 50,000 rows vs bare writer, same durability", format_seconds(empty),
            format_seconds(median(durable)), empty / median(durable), 1.1);
  print_row("8. import of 50,000 rows vs bare writer syncing once", format_seconds(empty),
            format_seconds(median(once)), empty / median(once), 0);
  print_row("8. per file, into 50,000 files vs into an empty folder",
            format_seconds(median(import_full) / kRows), format_seconds(empty / kRows),
            median(import_full) / empty, 1.1);
  print_row("8. bare writer per file, into 50,000 files vs into an empty folder",
            format_seconds(median(durable_full) / kRows), format_seconds(median(durable) / kRows),
            median(durable_full) / median(durable), 0);
}

void naming_figures(const std::string& program, const fs::path& data, int runs) {
  constexpr int kFewRows = 1'000;
  const std::string shared = (data / "shared-openings.csv").string();
  const std::string distinct = (data / "distinct-openings.csv").string();
  const std::string few = (data / "shared-openings-few.csv").string();
  write_whole(shared, csv_of_openings(true, kRows));
  write_whole(distinct, csv_of_openings(false, kRows));
  write_whole(few, csv_of_openings(true, kFewRows));
  const std::string folder = (data / "naming-folder").string();
  empty_folder(folder);
  std::vector<double> alike, apart, fewer;
  for (int run = 0; run < runs; ++run) {
    alike.push_back(
        run_program({program, "--dry-run", "--into", folder, shared}).processor_seconds);
    apart.push_back(
        run_program({program, "--dry-run", "--into", folder, distinct}).processor_seconds);
    fewer.push_back(run_program({program, "--dry-run", "--into", folder, few}).processor_seconds);
    std::cerr << "naming run " << run << ": shared " << alike.back() << " s, distinct "
              << apart.back() << " s, 1,000 shared " << fewer.back() << " s\n";
  }
  fs::remove_all(folder);
  for (const std::string& input : {shared, distinct, few}) fs::remove(input);
  print_row("10. 50,000 questions of one opening vs 50,000 of their own",
            format_seconds(median(alike)), format_seconds(median(apart)),
            median(alike) / median(apart), 1.2);
  print_row("10. per question, 50,000 of one opening vs 1,000 of it",
            format_seconds(median(alike) / kRows), format_seconds(median(fewer) / kFewRows),
            (median(alike) / kRows) / (median(fewer) / kFewRows), 1.2);
}

void memory_figures(const std::string& program, const fs::path& data) {
  const std::string nowhere = (data / "import-nowhere").string();
  const std::string workbook = (data / "skipped-rows.xlsx").string();
  const std::string sheet_size = (data / "skipped-rows.size").string();
  in_child([&] { make_skipped_rows_workbook(workbook, sheet_size); });
  const double sheet = std::stod(read_whole(sheet_size));
  const Measured skipped = run_program({program, "--dry-run", "--into", nowhere, workbook});
  print_row("9. peak memory, 660,000 skipped rows vs their sheet's XML",
            format_mebibytes(skipped.peak_bytes), format_mebibytes(sheet) + " (sheet)",
            skipped.peak_bytes / sheet, 3.0);
  const std::string moodle = (data / "huge-question.xml").string();
  in_child([&] { make_huge_moodle_question(moodle); });
  const double input = static_cast<double>(fs::file_size(moodle));
  const Measured huge = run_program({program, "--dry-run", "--into", nowhere, moodle});
  print_row("9. peak memory, a 250 MiB Moodle question text vs the file",
            format_mebibytes(huge.peak_bytes), format_mebibytes(input) + " (file)",
            huge.peak_bytes / input, 1.5);
  fs::remove(workbook);
  fs::remove(sheet_size);
  fs::remove(moodle);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) fail("usage: import_bench QUIZ_IMPORT DATA_FOLDER [RUNS]");
  const std::string program = fs::absolute(argv[1]).string();
  const fs::path data = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  fs::create_directories(data);
  memory_figures(program, data);
  naming_figures(program, data, runs);
  import_figures(program, data, runs);
}
