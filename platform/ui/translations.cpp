#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <fontconfig/fontconfig.h>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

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

void TakeJapaneseSystemLocale() {
  // LC_ALL wins over LANG and every other category; the first language of LANGUAGE would win over LC_ALL.
  const char* const names[] = {"LC_ALL", "LANGUAGE"};
  std::optional<std::string> saved[std::size(names)];
  for (std::size_t i = 0; i < std::size(names); ++i)
    if (const char* value = std::getenv(names[i])) saved[i] = value;
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  unsetenv("LANGUAGE");
  // Qt's first question reads the categories; the languages are read at their own first question.
  (void)QLocale::system().uiLanguages();
  // Fontconfig, too, reads its languages once, when first asked: they choose the name a font goes by (the
  // IPA fonts' Japanese names) and the fonts that stand in for characters a font lacks.
  FcStrSetDestroy(FcGetDefaultLangs());
  for (std::size_t i = 0; i < std::size(names); ++i) {
    if (saved[i])
      setenv(names[i], saved[i]->c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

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
