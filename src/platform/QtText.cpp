/*
 * Converts 8-bit text to and from QString through the active code page, and file paths through the
 * platform's path encoding. Text goes one byte to one UTF-16 unit, so lengths carry over. Where
 * the page lacks a character, fromQString puts a question mark and goes on, while toCodepageBytes
 * stops and reports it.
 */
#include "platform/QtText.h"

#include "core/Codepage.h"
#include "platform/Native.h"

namespace lorvane {

QString toQString(std::string_view bytes) {
    const Codepage& cp = activeCodepage();
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char b : bytes)
        out.append(QChar(static_cast<char16_t>(cp.toUnicode(b))));
    return out;
}

std::string fromQString(const QString& text) {
    const Codepage& cp = activeCodepage();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // Goes by UTF-16 units: a character that takes two of them comes out as two question marks
    // when the page has neither half.
    for (QChar ch : text) {
        auto b = cp.fromUnicode(ch.unicode());
        out += b ? static_cast<char>(*b) : '?';
    }
    return out;
}

CodepageBytes toCodepageBytes(const QString& text) {
    const Codepage& cp = activeCodepage();
    CodepageBytes out;
    out.bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t ch = text[i].unicode();
        // A character beyond the 16-bit range takes two units. No page has
        // one, but the message names the character, not its first half.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.unheld = QChar::surrogateToUcs4(text[i], text[i + 1]);
            break;
        }
        auto b = cp.fromUnicode(ch);
        if (!b) {
            // The bytes gathered so far stay: "abXcd" with X not in the page gives "ab" and X.
            out.unheld = ch;
            break;
        }
        out.bytes += static_cast<char>(*b);
    }
    return out;
}

QString toDisplayText(std::string_view bytes) {
    QString text = toQString(bytes);
    // Each CR is replaced on its own, so the text keeps its length.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString pathToQString(const std::string& path) {
    return native::decodePath(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string pathFromQString(const QString& path) {
    QByteArray bytes = native::encodePath(path);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace lorvane
