#pragma once

#include "tables/TableId.h"

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class QTabWidget;

namespace tesmira {

class RowSet;
class TdmTable;

// The figure a cell of a computed table stands for, as the postings list takes it: for Tables 1
// to 4 the row's line and key, for the derived tables the part and the row's position in it.
struct FigureRequest {
    TableId table = TableId::Q1;
    int seq = 0;
    QStringList key;
    QString column;
};

// The rows of a computed table, one tab per row set; double-clicking an amount lists where it
// comes from (the postings, or the rows of Tables 1 to 4 that make it).
class FigureOriginsDialog : public QDialog {
    Q_OBJECT
  public:
    FigureOriginsDialog(TdmTable& table, const QDate& from, const QDate& to, int divisor,
                        QWidget* parent = nullptr);

    // What a double-click on `field` of physical row `row` of the row set `rowSetName` asks
    // for; nothing for a cell that holds no amount of a traced line.
    static std::optional<FigureRequest> requestFor(TableId table, const QString& rowSetName,
                                                   const RowSet& rows, int row, int field);

    QTabWidget* tabs() const { return tabs_; }
    // Opens the list for a request; by default the postings dialog. Tests watch it instead.
    void setOpener(std::function<void(const FigureRequest&)> opener) { opener_ = std::move(opener); }
    // What a double-click on (tab, visible row, column) does.
    void openCell(int tab, int row, int column);

  private:
    TableId table_;
    QDate from_, to_;
    int divisor_;
    QTabWidget* tabs_;
    std::vector<std::pair<QString, const RowSet*>> sets_;
    std::function<void(const FigureRequest&)> opener_;
};

} // namespace tesmira
