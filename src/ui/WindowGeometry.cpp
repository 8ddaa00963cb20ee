/*
 * Turns a window's geometry record into base64 text and back, so that binary data can be stored as
 * a string.
 */
#include "ui/WindowGeometry.h"

#include <QByteArray>
#include <QWidget>

#include "core/WindowMemory.h"

namespace lorvane {

bool restoreWindowGeometry(QWidget& window, ValueStore& store, const char* name) {
    std::optional<std::string> text = memory::readQuietly(store, name);
    if (!text || text->empty())
        return false;
    // restoreGeometry itself returns false for bytes it cannot recognise.
    return window.restoreGeometry(
        QByteArray::fromBase64(QByteArray(text->data(), static_cast<qsizetype>(text->size()))));
}

std::pair<std::string, std::string> windowGeometryValue(const QWidget& window, const char* name) {
    return {name, window.saveGeometry().toBase64().toStdString()};
}

}  // namespace lorvane
