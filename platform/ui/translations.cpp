#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <cstring>

namespace kelto {

namespace {

const QLocale& Japanese() {
  static const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  return japanese;
}

// Qt 6 asks for the file dialog's type names of folders and drives ("Folder", "Drive") under a context of
// their own, which Qt's Japanese translation does not have; it still holds the same words under the file
// dialog's context, where Qt 5 asked for them.
class FileTypeNames : public QTranslator {
 public:
  FileTypeNames(const QTranslator& qt, QObject* parent) : QTranslator(parent), qt_(qt) {}
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    if (std::strcmp(context, "QAbstractFileIconProvider") != 0) return QString();
    return qt_.translate("QFileDialog", source, disambiguation, n);
  }
  bool isEmpty() const override { return false; }

 private:
  const QTranslator& qt_;
};

}  // namespace

void UseJapaneseLocale() { setenv("LC_ALL", "ja_JP.UTF-8", 1); }

bool InstallQtJapanese() {
  static QTranslator* installed = nullptr;
  if (installed) return true;
  QLocale::setDefault(Japanese());
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(Japanese(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  QCoreApplication::installTranslator(new FileTypeNames(*translator, translator));
  installed = translator;
  return true;
}

}  // namespace kelto
