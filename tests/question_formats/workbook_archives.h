#pragma once
// Workbooks made in memory with libzip, for the tests that read them.

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace quiz::formats {

// A zip archive of `entries` (name, content), made in memory.
inline std::string zip_of(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  for (const auto& [name, content] : entries) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  }
  zip_close(archive);
  zip_source_open(buffer);
  zip_source_seek(buffer, 0, SEEK_END);
  std::string bytes(static_cast<std::size_t>(zip_source_tell(buffer)), '\0');
  zip_source_seek(buffer, 0, SEEK_SET);
  zip_source_read(buffer, bytes.data(), bytes.size());
  zip_source_close(buffer);
  zip_source_free(buffer);
  return bytes;
}

// An .xlsx whose first sheet holds `sheet` (the XML of its rows), with shared `strings`, and
// `styles` (the content of xl/styles.xml) and `properties` (of workbook.xml) when given.
inline std::string xlsx_of(const std::string& sheet, const std::string& strings,
                           const std::string& styles = "", const std::string& properties = "") {
  const std::string rels =
      "<Relationships><Relationship Id='rId1' Target='worksheets/s.xml' Type='x/worksheet'/>"
      "<Relationship Id='rId2' Target='/xl/strings.xml' Type='x/sharedStrings'/>" +
      std::string(styles.empty() ? ""
                                 : "<Relationship Id='rId3' Target='st.xml' Type='x/styles'/>") +
      "</Relationships>";
  return zip_of(
      {{"xl/workbook.xml",
        "<workbook xmlns:r='urn:r'>" + properties +
            "<sheets><sheet name='a' sheetId='1' r:id='rId1'/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels", rels},
       {"xl/worksheets/s.xml", "<worksheet><sheetData>" + sheet + "</sheetData></worksheet>"},
       {"xl/strings.xml", "<sst>" + strings + "</sst>"},
       {"xl/st.xml", "<styleSheet>" + styles + "</styleSheet>"}});
}

}  // namespace quiz::formats
