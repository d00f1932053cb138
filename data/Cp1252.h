#pragma once

#include <QByteArray>
#include <QString>

namespace tesmira::cp1252 {

// The suite's files are written by Windows programs in code page 1252.
QString decode(const QByteArray& bytes);
// Characters outside the code page become '?'.
QByteArray encode(const QString& text);

// UTF-8 when the bytes are valid UTF-8, code page 1252 otherwise.
QString decodeGuess(const QByteArray& bytes);

} // namespace tesmira::cp1252
