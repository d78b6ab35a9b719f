/*
 * Folds UTF-8 text for matching: pure ASCII goes through a byte loop without Qt, while a single
 * byte of 0x80 or above sends the whole text through it.
 */
#include "addressbook/text_fold.h"

#include <QString>

void AppendFolded(std::string_view text, std::string& into) {
  bool ascii = true;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) {
    for (const char c : text) into += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return;
  }
  const QString decomposed = QString::fromUtf8(text.data(), qsizetype(text.size()))
                                 .normalized(QString::NormalizationForm_KD);
  QString bare;
  bare.reserve(decomposed.size());
  for (const QChar c : decomposed) {
    // Decomposition has made "é" an "e" followed by U+0301, a non-spacing mark, so dropping the
    // mark leaves the bare "e".
    if (c.category() != QChar::Mark_NonSpacing) bare += c;
  }
  const QByteArray folded = bare.toCaseFolded().toUtf8();
  into.append(folded.constData(), std::size_t(folded.size()));
}

std::string FoldedForMatch(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  AppendFolded(text, folded);
  return folded;
}
