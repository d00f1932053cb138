#include "data/SignatureSet.h"

#include "data/Settings.h"
#include "data/StoredDocuments.h"
#include "data/Tdm.h"

#include <algorithm>

namespace tesmira {

namespace {

const char* const kPlaceNames[3] = {"ESQUERDA", "CENTRO", "DIREITA"};

QString fieldName(const char* stem, int place) {
    return QLatin1String(stem) + QLatin1Char('_') + QLatin1String(kPlaceNames[place]);
}

PacketField field(const QString& name, PacketType type, int width = 0) {
    PacketField f;
    f.name = name;
    f.type = type;
    f.width = width;
    return f;
}

bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

const char* const SignatureSet::kDocument = "ASSINATURA_RELATORIO.XML";

QString entityCode(const QString& text) {
    const QString t = text.trimmed();
    if (!allDigits(t)) return t;
    qsizetype zeros = 0;
    while (zeros < t.size() - 1 && t.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return t.mid(zeros);
}

DataPacket SignatureSet::emptyPacket() {
    DataPacket p;
    p.fields.push_back(field(QStringLiteral("COD_EMPRESA"), PacketType::String, 6));
    for (int place : {0, 1, 2}) {
        // The right position's flag comes last: the set was extended after its first release.
        if (place != 2) p.fields.push_back(field(fieldName("FAZ", place), PacketType::Boolean));
        p.fields.push_back(field(fieldName("NOME", place), PacketType::String, 200));
        p.fields.push_back(field(fieldName("CARGO", place), PacketType::String, 200));
        p.fields.push_back(field(fieldName("CPF", place), PacketType::String, 20));
    }
    for (int place : {0, 1, 2})
        p.fields.push_back(field(fieldName("TIPO", place), PacketType::I4));
    p.fields.push_back(field(fieldName("FAZ", 2), PacketType::Boolean));
    return p;
}

QString SignatureSet::documentPath(const Tdm& dm) {
    return CaminhoDados(QStringLiteral("D"), dm.settings(), localSeparator()) + QLatin1String(kDocument);
}

void SignatureSet::close() {
    packet_ = DataPacket();
    open_ = false;
    filter_.reset();
}

void SignatureSet::prepare(Tdm& dm, QString* warning) {
    const QString path = documentPath(dm);
    DocumentStore store(dm, move_);
    QString existsWarning;
    if (!store.exists(path, &existsWarning) && !open_) {
        packet_ = emptyPacket();
        open_ = true;
    }
    DataPacket loaded = open_ ? packet_ : emptyPacket();
    QString loadWarning;
    if (store.load(loaded, path, &loadWarning)) {
        // The edits not saved are gone with the rows they were made in.
        edited_.clear();
        asRead_.clear();
    }
    adopt(std::move(loaded));
    if (warning) *warning = loadWarning.isEmpty() ? existsWarning : loadWarning;
}

namespace {

// A stored value as the type this program writes the field with: a flag from a number, a role
// index from a flag; what does not convert becomes null.
QVariant conformed(const QVariant& v, PacketType type) {
    if (v.isNull() || !v.isValid()) return QVariant();
    bool ok = false;
    switch (type) {
    case PacketType::Boolean:
        if (v.typeId() == QMetaType::Bool) return v;
        if (const int n = v.toString().toInt(&ok); ok) return n != 0;
        return QVariant();
    case PacketType::I4:
        if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
        if (const int n = v.toString().toInt(&ok); ok) return n;
        return QVariant();
    default:
        return v.toString();
    }
}

} // namespace

void SignatureSet::adopt(DataPacket stored) {
    packet_ = std::move(stored);
    open_ = true;
    addMissingFields();
}

void SignatureSet::addMissingFields() {
    for (const PacketField& f : emptyPacket().fields) {
        const int col = packet_.fieldIndex(f.name);
        if (col < 0) {
            packet_.fields.push_back(f);
            for (auto& row : packet_.rows)
                row.push_back(QVariant());
            continue;
        }
        // A document written elsewhere with another type for a known field (a flag for a role
        // index) would refuse every value put in it, and every later save with it.
        PacketField& stored = packet_.fields[size_t(col)];
        if (stored.type != f.type) {
            stored.type = f.type;
            stored.subtype.clear();
            for (auto& row : packet_.rows)
                row[size_t(col)] = conformed(row.at(size_t(col)), f.type);
        }
        // A narrower text field would refuse what the window lets be typed; a wider one keeps its
        // values. A document that gave no width gets one its own values fit in, or it could be
        // read but never saved again.
        if (f.type == PacketType::String) {
            stored.width = std::max(stored.width, f.width);
            for (const auto& row : packet_.rows)
                stored.width = std::max(stored.width, int(row.at(size_t(col)).toString().size()));
        }
    }
}

void SignatureSet::setFilter(const QString& code) {
    filter_ = entityCode(code);
}

void SignatureSet::clearFilter() {
    filter_.reset();
}

std::optional<EntitySignatures> SignatureSet::filteredRow() const {
    if (!filter_) return std::nullopt;
    return find(*filter_);
}

int SignatureSet::rowOf(const QString& code) const {
    if (!open_) return -1;
    const int col = packet_.fieldIndex(QStringLiteral("COD_EMPRESA"));
    if (col < 0) return -1;
    const QString wanted = entityCode(code);
    for (size_t r = 0; r < packet_.rows.size(); ++r)
        if (entityCode(packet_.rows[r].at(size_t(col)).toString()) == wanted) return int(r);
    return -1;
}

EntitySignatures SignatureSet::rowAt(int row) const {
    const auto value = [&](const QString& name) -> QVariant {
        const int col = packet_.fieldIndex(name);
        return col < 0 ? QVariant() : packet_.rows[size_t(row)].at(size_t(col));
    };
    EntitySignatures e;
    e.codEmpresa = entityCode(value(QStringLiteral("COD_EMPRESA")).toString());
    for (int place : {0, 1, 2}) {
        Signature& s = e.places[size_t(place)];
        // A null flag counts as false.
        s.faz = value(fieldName("FAZ", place)).toBool();
        s.nome = value(fieldName("NOME", place)).toString();
        s.cargo = value(fieldName("CARGO", place)).toString();
        s.cpf = value(fieldName("CPF", place)).toString();
        s.tipo = value(fieldName("TIPO", place)).toInt();
    }
    return e;
}

std::optional<EntitySignatures> SignatureSet::find(const QString& code) const {
    const int row = rowOf(code);
    if (row < 0) return std::nullopt;
    return rowAt(row);
}

void SignatureSet::put(const EntitySignatures& e) {
    if (!open_) {
        packet_ = emptyPacket();
        open_ = true;
    }
    int row = rowOf(e.codEmpresa);
    if (row < 0) {
        packet_.rows.emplace_back(packet_.fields.size());
        row = int(packet_.rows.size()) - 1;
    }
    const QString code = entityCode(e.codEmpresa);
    if (!edited_.contains(code)) {
        edited_ << code;
        asRead_.insert(code, find(code));
    }
    auto& values = packet_.rows[size_t(row)];
    const auto set = [&](const QString& name, const QVariant& v) {
        values[size_t(packet_.fieldIndex(name))] = v;
    };
    set(QStringLiteral("COD_EMPRESA"), code);
    for (int place : {0, 1, 2}) {
        const Signature& s = e.places[size_t(place)];
        set(fieldName("FAZ", place), s.faz);
        set(fieldName("NOME", place), s.nome);
        set(fieldName("CARGO", place), s.cargo);
        set(fieldName("CPF", place), s.cpf);
        set(fieldName("TIPO", place), s.tipo);
    }
}

namespace {

// The server's answer when another transaction stored the same document after this one began.
bool concurrentUpdate(const DbError& e) {
    return e.text().contains(QLatin1String("concurrent update"), Qt::CaseInsensitive) ||
           e.text().contains(QLatin1String("deadlock"), Qt::CaseInsensitive);
}

} // namespace

void SignatureSet::save(Tdm& dm, QString* warning) {
    const QString path = documentPath(dm);
    // A file left in the data directory is imported on its own first: a refused save cannot
    // undo its rename.
    QString importWarning;
    DocumentStore(dm, move_).exists(path, &importWarning);
    SignatureSet current;
    current.move_ = move_;
    QString storeWarning;
    try {
        Tdm::Transaction transaction(dm);
        current.prepare(dm);
        for (const QString& code : std::as_const(edited_))
            if (current.find(code) != asRead_.value(code))
                throw SignatureConflict(
                    QStringLiteral(
                        "As assinaturas da entidade %1 foram alteradas em outra estação depois que "
                        "foram lidas aqui; nada foi gravado. Feche a janela e abra-a de novo para "
                        "ver as assinaturas gravadas.")
                        .arg(code));
        for (const QString& code : std::as_const(edited_))
            if (const std::optional<EntitySignatures> e = find(code)) current.put(*e);
        DocumentStore(dm, move_).save(current.packet_, path, &storeWarning);
        transaction.commit();
    } catch (const SignatureConflict&) {
        throw;
    } catch (const DbError& e) {
        if (!concurrentUpdate(e)) throw;
        throw SignatureConflict(
            QStringLiteral("Outra estação gravou assinaturas ao mesmo tempo; nada foi gravado "
                           "aqui. Confirme de novo."));
    }
    if (warning) *warning = storeWarning.isEmpty() ? importWarning : storeWarning;
    packet_ = std::move(current.packet_);
    open_ = true;
    edited_.clear();
    asRead_.clear();
}

} // namespace tesmira
