// XML read by XmlLite, the reader that every Windows from 7 on has in xmllite.dll. MinGW-w64 ships
// its header but no import library, so the DLL is loaded from the system folder at run time (never
// from the program's folder, where another file of that name could lie). Held to what the expat
// reader of Linux does: a document type declaration is refused before anything in it is read,
// nesting is counted here, names come without their namespace and namespace declarations are not
// attributes, and every name and text is handed on in UTF-8.

#include <windows.h>
#include <xmllite.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "question_formats/readers/xml_reader.h"
#include "support/wide_string.h"

namespace quiz::formats {
namespace {

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

CreateXmlReaderFunction create_xml_reader() {
  static const CreateXmlReaderFunction function = []() -> CreateXmlReaderFunction {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const HMODULE library = LoadLibraryW((std::wstring(folder, length) + L"\\xmllite.dll").c_str());
    if (library == nullptr) return nullptr;
    return reinterpret_cast<CreateXmlReaderFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, "CreateXmlReader")));
  }();
  return function;
}

struct Release {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <class Interface>
using ComPointer = std::unique_ptr<Interface, Release>;

// The document's bytes as the stream XmlLite reads. It lives on the stack, longer than the reader
// that holds it, so its count of references only has to be kept, never acted on.
class DocumentStream final : public ISequentialStream {
 public:
  explicit DocumentStream(std::string_view document) : rest_(document) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (id != __uuidof(IUnknown) && id != __uuidof(ISequentialStream)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<ISequentialStream*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }

  HRESULT STDMETHODCALLTYPE Read(void* into, ULONG wanted, ULONG* read) override {
    const std::size_t given = std::min<std::size_t>(wanted, rest_.size());
    std::copy_n(rest_.data(), given, static_cast<char*>(into));
    rest_.remove_prefix(given);
    if (read != nullptr) *read = static_cast<ULONG>(given);
    return given == wanted ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }

 private:
  std::string_view rest_;
  ULONG references_{1};
};

using Utf16Getter = HRESULT (STDMETHODCALLTYPE IXmlReader::*)(const WCHAR**, UINT*);

class Reading final {
 public:
  Reading(IXmlReader& reader, XmlHandler& handler) : reader_(reader), handler_(handler) {}

  XmlRead read() {
    XmlNodeType type{};
    for (;;) {
      const HRESULT status = reader_.Read(&type);
      if (status == S_FALSE) break;
      if (FAILED(status)) {
        return stopped(status == static_cast<HRESULT>(WC_E_DTDPROHIBITED)
                           ? XmlResult::has_doctype
                           : XmlResult::not_well_formed);
      }
      if (const XmlResult result = take(type); result != XmlResult::read) return stopped(result);
    }
    // As expat, a document without an element is not well-formed.
    if (!had_element_) return stopped(XmlResult::not_well_formed);
    return {};
  }

 private:
  XmlResult take(XmlNodeType type) {
    switch (type) {
      case XmlNodeType_Element:
        return open();
      case XmlNodeType_EndElement:
        return close();
      case XmlNodeType_Text:
      case XmlNodeType_CDATA:
      case XmlNodeType_Whitespace:
        return text();
      default:
        return XmlResult::read;
    }
  }

  XmlResult open() {
    had_element_ = true;
    if (++depth_ > kMaxXmlDepth) return XmlResult::too_deep;
    const bool empty = reader_.IsEmptyElement();
    const auto name = utf8(&IXmlReader::GetLocalName);
    if (!name || !read_attributes()) return XmlResult::not_well_formed;
    std::vector<const char*> attributes;
    for (const std::string& part : attribute_parts_) attributes.push_back(part.c_str());
    attributes.push_back(nullptr);
    handler_.open(*name, attributes.data(), line());
    return empty ? close_element(*name) : XmlResult::read;
  }

  XmlResult close() {
    const auto name = utf8(&IXmlReader::GetLocalName);
    if (!name) return XmlResult::not_well_formed;
    return close_element(*name);
  }

  XmlResult close_element(const std::string& name) {
    --depth_;
    handler_.close(name);
    return XmlResult::read;
  }

  // Text outside the root element is no character data, as for expat.
  XmlResult text() {
    if (depth_ == 0) return XmlResult::read;
    const auto value = utf8(&IXmlReader::GetValue);
    if (!value) return XmlResult::not_well_formed;
    handler_.text(*value);
    return XmlResult::read;
  }

  // The element's attributes, name and value after name and value, without the namespace
  // declarations; the reader is back on the element after.
  bool read_attributes() {
    attribute_parts_.clear();
    for (HRESULT status = reader_.MoveToFirstAttribute(); status == S_OK;
         status = reader_.MoveToNextAttribute()) {
      const auto prefix = utf8(&IXmlReader::GetPrefix);
      const auto name = utf8(&IXmlReader::GetLocalName);
      const auto value = utf8(&IXmlReader::GetValue);
      if (!prefix || !name || !value) return false;
      if (*prefix == "xmlns" || (prefix->empty() && *name == "xmlns")) continue;
      attribute_parts_.push_back(*name);
      attribute_parts_.push_back(*value);
    }
    reader_.MoveToElement();
    return true;
  }

  std::optional<std::string> utf8(Utf16Getter getter) {
    const WCHAR* text = nullptr;
    UINT length = 0;
    if (FAILED((reader_.*getter)(&text, &length))) return std::nullopt;
    return utf8_from_utf16({text, length});
  }

  // Lines count from 1, as expat's do; XmlLite says 0 before it has read a character.
  int line() {
    UINT number = 0;
    reader_.GetLineNumber(&number);
    return static_cast<int>(std::max(number, 1u));
  }

  XmlRead stopped(XmlResult why) { return {why, line()}; }

  IXmlReader& reader_;
  XmlHandler& handler_;
  int depth_{};
  bool had_element_{};
  std::vector<std::string> attribute_parts_{};  // kept between elements for its capacity
};

}  // namespace

XmlRead read_xml(std::string_view document, XmlHandler& handler) {
  // Every Windows from 7 on has XmlLite; without it nothing can be read.
  const CreateXmlReaderFunction create = create_xml_reader();
  if (create == nullptr) return {XmlResult::not_well_formed, 0};
  DocumentStream stream(document);
  IXmlReader* created = nullptr;
  if (FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(&created), nullptr)))
    return {XmlResult::not_well_formed, 0};
  const ComPointer<IXmlReader> reader(created);
  // No limit of XmlLite's own on nesting, so that kMaxXmlDepth, counted here, is the one.
  if (FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
      FAILED(reader->SetProperty(XmlReaderProperty_MaxElementDepth, 0)) ||
      FAILED(reader->SetInput(&stream)))
    return {XmlResult::not_well_formed, 0};
  return Reading(*reader, handler).read();
}

}  // namespace quiz::formats
