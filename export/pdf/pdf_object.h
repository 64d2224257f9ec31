#pragma once
// The pieces every object of a PDF document shares: the error the writer raises, one numbered indirect
// object, and an ordered list of objects. The writer (pdf_maker.h) owns every object it creates.
#include <stdexcept>
#include <string>
#include <vector>

namespace kelto {

class TPDFMaker;

// Appends byte b as two upper-case hexadecimal digits (hexadecimal strings and escaped names).
inline void AppendHexByte(std::string& out, unsigned char b) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += kHex[b >> 4];
  out += kHex[b & 0x0F];
}

// Every failure of the writer; what() is a CP932 message meant for the user.
class PdfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One indirect object of the file. Its number is its place in the writer's creation order plus 1, given
// by the writer when the object is created (TPDFMaker::Make), so numbers have no gaps and the file lists
// the objects in that order.
class TPDFObject {
 public:
  TPDFObject(TPDFMaker& maker, int object_number) : Maker(maker), ObjectNumber(object_number) {}
  virtual ~TPDFObject() = default;
  TPDFObject(const TPDFObject&) = delete;
  TPDFObject& operator=(const TPDFObject&) = delete;

  // The object's dictionary (and stream) text, between "N 0 obj" and "endobj"; every line ends with CR LF.
  virtual std::string WriteBody() const { return {}; }

  TPDFMaker& Maker;
  const int ObjectNumber;
};

// Object references in insertion order; it never owns them.
class TPDFObjectList {
 public:
  // Appends the object and returns its 0-based index; a null object is not added and gives -1.
  int Add(TPDFObject* object);
  // PdfError "Internel Error Invalid Index N" outside 0..Count()-1.
  TPDFObject* Items(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  // "[" + "N 0 R " for every item in order + "]"; "[]" when empty.
  std::string ReferenceArray() const;

 private:
  std::vector<TPDFObject*> items_;
};

}  // namespace kelto
