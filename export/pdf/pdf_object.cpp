/*
 * Keeps object pointers in insertion order for the page tree and the writer, hands them back by
 * checked index and writes them as a PDF array of indirect references.
 */
#include "export/pdf/pdf_object.h"

#include "store/text_helpers.h"

namespace kelto {

int TPDFObjectList::Add(TPDFObject* object) {
  if (object == nullptr) return -1;
  items_.push_back(object);
  return Count() - 1;
}

TPDFObject* TPDFObjectList::Items(int index) const {
  if (index < 0 || index >= Count()) throw PdfError("Internel Error Invalid Index " + IntToStr(index));
  return items_[static_cast<std::size_t>(index)];
}

std::string TPDFObjectList::ReferenceArray() const {
  std::string out = "[";
  for (const TPDFObject* object : items_) out += IntToStr(object->ObjectNumber) + " 0 R ";
  return out + "]";
}

}  // namespace kelto
