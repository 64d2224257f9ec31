#pragma once
// A small PDF 1.2 writer. It keeps every object of a document in memory while the caller draws and writes
// the whole file in one pass at EndDoc: header, the objects in creation order, the cross-reference table
// and the trailer. Streams are stored uncompressed.
//
// Calling order: optionally SetPageWidth / SetPageHeight (before BeginDoc); set Author, Title, Creator and
// Subject any time before EndDoc; BeginDoc (which adds the first page); draw on Canvas(); NewPage for every
// further page; EndDoc. Objects 1 to 5 are always the catalog, the page tree, the information dictionary,
// the first page and its contents; fonts get their objects when a text first uses them. Every failure is a
// PdfError with a CP932 message.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export/pdf/pdf_contents.h"
#include "export/pdf/pdf_fonts.h"
#include "export/pdf/pdf_object.h"

namespace kelto {

// An information text as the hexadecimal body of a PDF string: the byte-order mark and the language escape
// for Japanese ("FEFF001B6A61001B"), then the UTF-16BE code units of the CP932 text, upper-case. At most
// 512 code units are written; a longer text is cut there.
std::string PdfTextString(std::string_view cp932);

class TPDFPages;
class TPDFPage;

class TPDFCatalog : public TPDFObject {
 public:
  using TPDFObject::TPDFObject;
  std::string WriteBody() const override;
  TPDFPages* Pages = nullptr;
};

class TPDFPages : public TPDFObject {
 public:
  using TPDFObject::TPDFObject;
  std::string WriteBody() const override;
  // Positive values only; anything else is ignored.
  void SetWidth(int points);
  void SetHeight(int points);
  TPDFObjectList Kids;
  int Width = 0;
  int Height = 0;
};

class TPDFPage : public TPDFObject {
 public:
  using TPDFObject::TPDFObject;
  std::string WriteBody() const override;
  TPDFContents* Contents = nullptr;
  TPDFPages* Parent = nullptr;
};

class TPDFInfo : public TPDFObject {
 public:
  using TPDFObject::TPDFObject;
  // Reads the writer's four texts and the clock (Now) when written.
  std::string WriteBody() const override;
};

class TPDFMaker {
 public:
  TPDFMaker();
  ~TPDFMaker();
  TPDFMaker(const TPDFMaker&) = delete;
  TPDFMaker& operator=(const TPDFMaker&) = delete;

  // PdfError "出力中はサイズ変更はできません。" while a document is open; 0 or less is ignored.
  void SetPageWidth(int points);
  void SetPageHeight(int points);

  // Opens a document that EndDoc writes into *stream (replacing what it held). PdfError "Invarid Stream"
  // for a null stream. Discards the objects of an earlier document and adds the first page.
  void BeginDoc(std::string* stream);
  // Appends a page; drawing goes to its contents from now on.
  void NewPage();
  // The contents of the last page added; PdfError "BeginDocが呼び出されていません" when no document is open.
  TPDFContents& Canvas();
  // Writes the file into the stream and closes the document (drawing fails and the page size may change
  // again until the next BeginDoc). The objects are kept until the next BeginDoc or the writer's end.
  void EndDoc();

  // The font object of `font_number` in this document, created with its dependent objects on first use.
  // PdfError for an unknown number (nothing is created then).
  TPDFFont& GetFont(int font_number);

  // Creates an object with the next number; the writer owns it.
  template <class T, class... Args>
  T* Make(Args&&... args) {
    auto object = std::make_unique<T>(*this, Objects.Count() + 1, std::forward<Args>(args)...);
    T* raw = object.get();
    owned_.push_back(std::move(object));
    Objects.Add(raw);
    return raw;
  }

  std::string Author, Title, Creator, Subject;  // CP932
  TPDFObjectList Objects;
  TPDFObjectList Fonts;
  TPDFCatalog* Catalog = nullptr;
  TPDFInfo* Info = nullptr;
  TPDFContents* CurrentContents = nullptr;
  std::array<bool, 8> FontUsed{};
  int PageWidth = 596;
  int PageHeight = 842;

 private:
  void FreeObjects();
  std::string WritePdfFile() const;

  std::string* stream_ = nullptr;
  std::vector<std::unique_ptr<TPDFObject>> owned_;  // creation order
};

}  // namespace kelto
