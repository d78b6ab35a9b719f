#include "addressbook/vcard_reader.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Utf8Of(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// The file's text as UTF-8 without its byte order mark; decoded tells that a UTF-16 file was
// converted, after which the charsets its lines name no longer apply.
std::string FileText(std::string_view bytes, bool& decoded) {
  decoded = false;
  const auto starts = [bytes](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  const bool little = starts("\xFF\xFE");
  if (little || starts("\xFE\xFF")) {
    decoded = true;
    QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return Utf8Of(decoder(QByteArrayView(bytes.data() + 2, qsizetype(bytes.size() - 2))));
  }
  return std::string(bytes);
}

// Physical lines, ended by CR LF, LF or CR. A run of CRs (with the LF after it) is one end, as
// some phones write CR CR LF: read as an empty line, it would break folded lines apart.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text) : text_(text) {}

  bool Next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    const std::size_t end = text_.find_first_of("\r\n", at_);
    if (end == std::string_view::npos) {
      line = text_.substr(at_);
      at_ = text_.size();
      return true;
    }
    line = text_.substr(at_, end - at_);
    std::size_t after = end;
    while (after < text_.size() && text_[after] == '\r') ++after;
    at_ = (after < text_.size() && text_[after] == '\n') ? after + 1 : after;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// Where the name and parameters of a content line end: its first colon outside quotes.
std::size_t HeadEnd(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// One content line as it is put together from folded lines and quoted-printable soft breaks.
// Whether its value is quoted-printable is known once its head is complete; the head is
// searched for incrementally, so that a line of many parts costs no more than its length.
class LogicalLine {
 public:
  void Start(std::string_view line) {
    text_.assign(line);
    scanned_ = 0;
    quoted_ = false;
    quotedPrintable_.reset();
  }
  void Append(std::string_view more) { text_ += more; }
  void DropLast() { text_.pop_back(); }
  const std::string& Text() const { return text_; }

  // A quoted-printable value ending in "=" goes on at the start of the next line.
  bool EndsInSoftBreak() {
    if (text_.empty() || text_.back() != '=') return false;
    if (!quotedPrintable_) {
      for (; scanned_ < text_.size() && !quotedPrintable_; ++scanned_) {
        if (text_[scanned_] == '"') quoted_ = !quoted_;
        if (text_[scanned_] == ':' && !quoted_) {
          quotedPrintable_ =
              UpperAscii(std::string_view(text_).substr(0, scanned_)).find("QUOTED-PRINTABLE") !=
              std::string::npos;
        }
      }
    }
    return quotedPrintable_.value_or(false);
  }

 private:
  std::string text_;
  std::size_t scanned_ = 0;
  bool quoted_ = false;
  std::optional<bool> quotedPrintable_;
};

// Parameter values of 4.0 escape with a caret (RFC 6868): ^n a line break, ^^ and ^'.
std::string UndoCaretEscapes(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '^' && i + 1 < value.size()) {
      const char next = value[i + 1];
      if (next == 'n' || next == 'N' || next == '^' || next == '\'') {
        text += next == '^' ? '^' : next == '\'' ? '"' : '\n';
        ++i;
        continue;
      }
    }
    text += value[i];
  }
  return text;
}

bool IsEncodingName(std::string_view upper) {
  return upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "B" || upper == "8BIT" ||
         upper == "7BIT";
}

// One value of a parameter from at on: quoted, or up to the next comma or semicolon.
std::optional<std::string> ParameterValue(std::string_view head, std::size_t& at) {
  if (at < head.size() && head[at] == '"') {
    const std::size_t close = head.find('"', at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view value = head.substr(at + 1, close - at - 1);
    at = close + 1;
    return UndoCaretEscapes(value);
  }
  std::size_t end = at;
  while (end < head.size() && head[end] != ',' && head[end] != ';') ++end;
  const std::string_view value = head.substr(at, end - at);
  at = end;
  return UndoCaretEscapes(value);
}

// The parameters of a head after its name: ";NAME=VALUE,VALUE;..." or, as 2.1 writes them,
// bare ";HOME;QUOTED-PRINTABLE".
bool ParseParameters(std::string_view head, std::vector<VCardParameter>& parameters) {
  std::size_t at = 0;
  while (at < head.size()) {
    ++at;  // the semicolon
    std::size_t nameEnd = at;
    while (nameEnd < head.size() && head[nameEnd] != '=' && head[nameEnd] != ';') ++nameEnd;
    const std::string name = UpperAscii(Trimmed(head.substr(at, nameEnd - at)));
    VCardParameter parameter;
    if (nameEnd < head.size() && head[nameEnd] == '=') {
      if (name.empty()) return false;
      parameter.name = name;
      at = nameEnd + 1;
      for (;;) {
        std::optional<std::string> value = ParameterValue(head, at);
        if (!value) return false;
        parameter.values.push_back(std::move(*value));
        if (at < head.size() && head[at] == ',') {
          ++at;
          continue;
        }
        break;
      }
      if (at < head.size() && head[at] != ';') return false;
    } else {
      at = nameEnd;
      if (name.empty()) continue;
      parameter.name = IsEncodingName(name) ? "ENCODING" : "TYPE";
      parameter.values.push_back(name);
    }
    if (parameter.name == "TYPE") {
      // "TYPE=HOME,VOICE" and TYPE="voice,home" are lists as much as repeated TYPEs are.
      std::vector<std::string> types;
      for (const std::string& value : parameter.values) {
        std::size_t from = 0;
        for (std::size_t comma; (comma = value.find(',', from)) != std::string::npos;
             from = comma + 1) {
          types.push_back(value.substr(from, comma - from));
        }
        types.push_back(value.substr(from));
      }
      parameter.values = std::move(types);
    }
    parameters.push_back(std::move(parameter));
  }
  return true;
}

bool ParseProperty(std::string_view line, VCardProperty& property) {
  const std::size_t headEnd = HeadEnd(line);
  if (headEnd == std::string_view::npos) return false;
  const std::string_view head = line.substr(0, headEnd);
  const std::size_t nameEnd = std::min(head.find(';'), head.size());
  std::string_view name = Trimmed(head.substr(0, nameEnd));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(dot + 1);
  if (name.empty()) return false;
  property.name = UpperAscii(name);
  property.parameters.clear();
  if (!ParseParameters(head.substr(nameEnd), property.parameters)) return false;
  property.value.assign(line.substr(headEnd + 1));
  property.binary = false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char upper = UpperAscii(c);
  if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
  return -1;
}

// "=XX" as the byte XX; an "=" not followed by two hex digits stays as it is.
std::string DecodeQuotedPrintable(std::string_view value) {
  std::string bytes;
  bytes.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '=' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
        HexDigit(value[i + 2]) >= 0) {
      bytes += char(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
      i += 2;
    } else {
      bytes += value[i];
    }
  }
  return bytes;
}

// Bytes in the charset named as UTF-8. Without a charset (or with one that is not known) UTF-8
// is taken when the bytes are UTF-8, else Windows-1252, which old 8-bit writers mostly meant.
std::string TextOfCharset(std::string bytes, std::string_view charset) {
  if (!charset.empty() && !EqualsIgnoringCase(charset, "UTF-8") &&
      !EqualsIgnoringCase(charset, "UTF8")) {
    QStringDecoder decoder(std::string(charset).c_str());
    if (decoder.isValid()) {
      return Utf8Of(decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size()))));
    }
  }
  if (QByteArrayView(bytes.data(), qsizetype(bytes.size())).isValidUtf8()) return bytes;
  QStringDecoder windows("windows-1252");
  return Utf8Of(windows(QByteArrayView(bytes.data(), qsizetype(bytes.size()))));
}

void DecodeValue(VCardProperty& property, bool fileDecoded) {
  if (const VCardParameter* encoding = property.Parameter("ENCODING");
      encoding && !encoding->values.empty()) {
    const std::string upper = UpperAscii(encoding->values.front());
    if (upper == "B" || upper == "BASE64") {
      property.binary = true;
      property.value.clear();
      return;
    }
    if (upper == "QUOTED-PRINTABLE") property.value = DecodeQuotedPrintable(property.value);
  }
  const VCardParameter* charset = property.Parameter("CHARSET");
  const bool named = !fileDecoded && charset && !charset->values.empty();
  property.value = TextOfCharset(std::move(property.value), named ? charset->values.front() : "");
}

bool IsCardLine(const VCardProperty& property, std::string_view name) {
  return property.name == name && EqualsIgnoringCase(Trimmed(property.value), "VCARD");
}

// Cards from logical lines: BEGIN:VCARD starts one, END:VCARD hands it on.
class CardCollector {
 public:
  CardCollector(bool fileDecoded, const std::function<void(const VCard&)>& onCard)
      : fileDecoded_(fileDecoded), onCard_(onCard) {}

  void Line(std::string_view line) {
    const bool parsed = ParseProperty(line, property_);
    if (!inCard_) {
      if (parsed && IsCardLine(property_, "BEGIN")) Start();
      return;
    }
    if (!parsed) {
      card_.broken = true;
    } else if (IsCardLine(property_, "BEGIN")) {
      card_.broken = true;
      onCard_(card_);
      Start();
    } else if (IsCardLine(property_, "END")) {
      onCard_(card_);
      inCard_ = false;
    } else {
      DecodeValue(property_, fileDecoded_);
      card_.properties.push_back(std::move(property_));
    }
  }

  void End() {
    if (!inCard_) return;
    card_.broken = true;
    onCard_(card_);
    inCard_ = false;
  }

 private:
  void Start() {
    card_ = VCard{};
    inCard_ = true;
  }

  bool fileDecoded_;
  const std::function<void(const VCard&)>& onCard_;
  bool inCard_ = false;
  VCard card_;
  VCardProperty property_;
};

}  // namespace

bool VCardProperty::HasType(std::string_view type) const {
  for (const VCardParameter& parameter : parameters) {
    if (parameter.name != "TYPE") continue;
    for (const std::string& value : parameter.values) {
      if (EqualsIgnoringCase(Trimmed(value), type)) return true;
    }
  }
  return false;
}

const VCardParameter* VCardProperty::Parameter(std::string_view name) const {
  for (const VCardParameter& parameter : parameters) {
    if (parameter.name == name) return &parameter;
  }
  return nullptr;
}

std::string VCard::Version() const {
  for (const VCardProperty& property : properties) {
    if (property.name == "VERSION") return std::string(Trimmed(property.value));
  }
  return {};
}

void ReadVCards(std::string_view bytes, const std::function<void(const VCard&)>& onCard) {
  bool decoded = false;
  const std::string text = FileText(bytes, decoded);
  CardCollector cards(decoded, onCard);
  LineSplitter lines(text);
  LogicalLine logical;
  bool pending = false;
  std::string_view line;
  while (lines.Next(line)) {
    if (pending && logical.EndsInSoftBreak()) {
      logical.DropLast();
      logical.Append(line);
    } else if (pending && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      logical.Append(line.substr(1));
    } else {
      if (pending) cards.Line(logical.Text());
      pending = !line.empty();
      logical.Start(line);
    }
  }
  if (pending) cards.Line(logical.Text());
  cards.End();
}
