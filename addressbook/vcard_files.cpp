/*
 * Reads and writes vCard files whole, reporting a failure as a sentence for the user and success
 * as an empty string.
 */
#include "addressbook/vcard_files.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include "platform/system/file_replacement.h"

namespace {

// Far above any address book with photos; what is larger is no vCard file of a person's.
constexpr qint64 kLargestFile = qint64(256) << 20;

QString FileName(const std::string& path) { return QFile::decodeName(path.c_str()); }

}  // namespace

std::string ReadVCardFile(const std::string& path, std::string& bytes) {
  QFile file(FileName(path));
  if (!file.open(QIODevice::ReadOnly)) return "The file could not be read: " + path;
  // Checked before readAll, so a file above 256 MiB is turned away without being loaded; one of
  // exactly that size passes.
  if (file.size() > kLargestFile) return "The file is too large for a vCard file: " + path;
  const QByteArray read = file.readAll();
  // readAll gives an empty array for an empty file and may do so on an error too; error() tells
  // them apart.
  if (file.error() != QFileDevice::NoError) return "The file could not be read: " + path;
  bytes.assign(read.constData(), std::size_t(read.size()));
  return {};
}

std::string WriteVCardFile(const std::string& path, const std::string& text) {
  if (ReplaceFileContents(path, text)) return {};
  return "The file could not be written: " + path + " (" + std::strerror(errno) + ").";
}

std::string ExportSummary(int count, const std::string& path) {
  return std::to_string(count) + (count == 1 ? " card" : " cards") + " written to " + path + ".";
}
