#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace tesmira {

// The suite's shared settings file. Sections and keys are matched without regard to case;
// a missing file reads as empty. Writing touches only the bytes of the one value written,
// because the suite's other programs own the rest of the file.
class IniFile {
  public:
    // Reads the file; a missing or unreadable file gives an empty one.
    static IniFile load(const QString& path);
    static IniFile fromBytes(const QByteArray& bytes);

    // The value without surrounding blanks and one pair of surrounding double quotes, as the
    // platform reads it, or `fallback` when the key is absent. A UTF-8 byte-order mark at the
    // start of the file is ignored.
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool contains(const QString& section, const QString& key) const;

    // Sets one key, keeping every other byte of the file. Creates the file, the section or
    // the key when missing. Throws DbError with the system's reason when it cannot write.
    static void writeKey(const QString& path, const QString& section, const QString& key,
                         const QString& value);
    // The same on bytes in memory; what writeKey stores.
    static QByteArray withKey(const QByteArray& bytes, const QString& section, const QString& key,
                              const QString& value);

  private:
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    std::vector<Entry> entries_;
};

} // namespace tesmira
