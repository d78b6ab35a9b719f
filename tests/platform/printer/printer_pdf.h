// Reading printed PDF files back in tests, through poppler's command-line tools.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

// Number of pages pdfinfo reports, or -1 when the file is not a readable PDF.
inline int PdfPageCount(const std::string& path) {
  QProcess info;
  info.start("pdfinfo", {QString::fromStdString(path)});
  if (!info.waitForFinished(30000) || info.exitCode() != 0) return -1;
  const auto match =
      QRegularExpression(R"(^Pages:\s+(\d+)$)", QRegularExpression::MultilineOption)
          .match(QString::fromUtf8(info.readAllStandardOutput()));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The first page rendered at dpi, or a null image when it cannot be rendered.
inline QImage RasterisePdfPage(const std::string& path, int dpi) {
  QTemporaryDir dir;
  if (!dir.isValid()) return {};
  const QString prefix = dir.filePath("page");
  QProcess render;
  render.start("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", "1", "-l", "1",
                            "-singlefile", QString::fromStdString(path), prefix});
  if (!render.waitForFinished(60000) || render.exitCode() != 0) return {};
  return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

// The text of a page (the first unless told) as pdftotext extracts it.
inline std::string PdfText(const std::string& path, int page = 1) {
  QProcess text;
  const QString number = QString::number(page);
  text.start("pdftotext", {"-f", number, "-l", number, "-layout", QString::fromStdString(path), "-"});
  if (!text.waitForFinished(30000) || text.exitCode() != 0) return {};
  return text.readAllStandardOutput().toStdString();
}

// A field of the document information pdfinfo reports ("Title", "Creator"), or "" when the
// file has none or cannot be read.
inline std::string PdfInfoField(const std::string& path, const std::string& field) {
  QProcess info;
  info.start("pdfinfo", {QString::fromStdString(path)});
  if (!info.waitForFinished(30000) || info.exitCode() != 0) return {};
  const auto match = QRegularExpression(QString("^%1:\\s+(.*)$").arg(QString::fromStdString(field)),
                                        QRegularExpression::MultilineOption)
                         .match(QString::fromUtf8(info.readAllStandardOutput()));
  return match.hasMatch() ? match.captured(1).trimmed().toStdString() : std::string();
}
