#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <initializer_list>
#include <vector>

namespace tesmira {

// A statement, or a piece of one, with the values bound to its `?` in the order they appear in
// its text. Pieces are joined only through the operations below, which keep that order whatever
// order the pieces were built in (a piece wrapped around another puts its own values around the
// inner ones, as its text does).
class Statement {
  public:
    Statement() = default;
    // Text without values: the statement's shape (its columns, its engines' constant codes).
    Statement(const QString& text) : text_(text) {}             // NOLINT(google-explicit-constructor)
    Statement(const char* text) : text_(QLatin1String(text)) {} // NOLINT(google-explicit-constructor)
    Statement(QString text, QVariantList values) : text_(std::move(text)), values_(std::move(values)) {}

    // One value, written as `?`.
    static Statement bound(const QVariant& value) { return Statement(QStringLiteral("?"), {value}); }

    const QString& text() const { return text_; }
    const QVariantList& values() const { return values_; }
    bool isEmpty() const { return text_.isEmpty(); }
    qsizetype size() const { return text_.size(); }

    Statement& operator+=(const Statement& other);
    friend Statement operator+(Statement a, const Statement& b) { return a += b; }
    // Equal text and equal values of equal types: the same question to the server.
    bool operator==(const Statement& other) const;

    // The pieces one after another with `separator` between them.
    static Statement join(const std::vector<Statement>& pieces, const QString& separator);
    // `pattern` with %1 … %9 replaced by the pieces: the values come in the order the
    // placeholders stand in the pattern, not the order the pieces are given.
    static Statement format(const QString& pattern, std::initializer_list<Statement> pieces);

    // The text and the values with their types, as one key: what the memo and every cache of
    // answers are keyed on.
    QString identity() const;

  private:
    QString text_;
    QVariantList values_;
};

} // namespace tesmira
