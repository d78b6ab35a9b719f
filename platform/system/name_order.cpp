#include "platform/system/name_order.h"

#include <QCollator>
#include <QFile>
#include <QLocale>

namespace {

QCollator MakeNameCollator() {
  // Without a language set (the "C" locale) Qt compares code points, which puts every accented
  // letter after "z"; English order is the neutral alphabetical one.
  QLocale locale = QLocale::system();
  if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

const QCollator& NameCollator() {
  static const QCollator collator = MakeNameCollator();
  return collator;
}

}  // namespace

int CompareNames(const QString& a, const QString& b) { return NameCollator().compare(a, b); }

QCollatorSortKey NameSortKey(const QString& name) { return NameCollator().sortKey(name); }

QString DisplayName(std::string_view bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size())));
}
