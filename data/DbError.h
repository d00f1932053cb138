#pragma once

#include <QString>
#include <stdexcept>

namespace tesmira {

// A database or conversion failure: carries the driver's message, ends the operation
// that raised it and is reported by whoever started that operation.
class DbError : public std::runtime_error {
  public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), text_(message) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

} // namespace tesmira
