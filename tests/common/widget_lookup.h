#pragma once
// Window tests reach a window's controls the way a user's script or an accessibility tool would: by the
// control's object name (the form's own control names: "btnClose", "stgUmaList", ...), not through the
// window class's members. A missing or ambiguous name fails the test with the name in the message instead
// of handing back a null pointer.
#include <QList>
#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace kelto::test {

// The one descendant of `parent` of type T named `name`. Throws (GoogleTest reports the throw as the
// test's failure) when there is none or more than one.
template <typename T>
T* Named(const QObject* parent, const char* name) {
  const QList<T*> found = parent->findChildren<T*>(QString::fromLatin1(name));
  if (found.size() == 1) return found.front();
  const char* what = found.isEmpty() ? "no " : "more than one ";
  throw std::runtime_error(std::string(what) + typeid(T).name() + " named \"" + name + "\" in " +
                           parent->objectName().toStdString());
}

// Whether `parent` holds a descendant of type T named `name` (for controls a window builds only in some
// states).
template <typename T>
bool HasNamed(const QObject* parent, const char* name) {
  return parent->findChild<T*>(QString::fromLatin1(name)) != nullptr;
}

}  // namespace kelto::test
