#pragma once

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <array>

class QToolButton;
class TEvDateEdit;

// The drop-down calendar of the date fields: a borderless, always-on-top window of 179 x 131
// pixels with a month bar (caption, up-down arrows, close button) over a 7 x 7 grid whose first
// row names the days, Sunday first. One instance serves every field (`instance`); it shows
// modally and keeps the last field that opened it.
//
// Mouse: a click picks a day (a day of another month turns the page), a double-click takes it;
// dragging the month bar or the grid moves the window. Keys: arrows move by a day or a week,
// Page Up/Page Down step like the up-down arrows, Enter takes the day, Escape closes.
// The up-down arrows step a month; with Shift a year, with Ctrl ten years.
class TFrmDateEdCal : public QDialog {
    Q_OBJECT
  public:
    static constexpr int CellCount = 42;
    static constexpr int CellWidth = 25;
    static constexpr int CellHeight = 15;

    explicit TFrmDateEdCal(QWidget* parent = nullptr);
    ~TFrmDateEdCal() override;

    // The shared window, created on first use and freed when the application ends.
    static TFrmDateEdCal* instance();

    // Places the window by `edit`, highlights its date (today when empty) and shows modally.
    // Taking a date writes it into the field, which gets the focus with its text selected.
    void openFor(TEvDateEdit* edit);
    TEvDateEdit* ownerEdit() const { return m_owner; }

    // The highlighted date; setting it refills the grid for its month.
    QDate activeDate() const { return m_activeDate; }
    void setActiveDate(const QDate& date);

    QDate cellDate(int cell) const;
    int selectedCell() const { return m_selectedCell; }
    // "Dezembro/2026": the highlighted month, first letter upper-cased.
    QString monthCaption() const;
    // Short day name of a grid column, 0 being Sunday.
    QString dayName(int column) const;
    // The font the day names are written in: the window's, made smaller until every name fits
    // its cell with a pixel on each side ("dom." and "seg." ran into each other).
    QFont dayNameFont() const { return m_dayNameFont; }
    // The month bar's colours: slate blue and white while active, the inactive caption's else.
    QColor monthBarColor() const { return m_barColor; }

    // The up-down arrows: one step forward (> 0) or back (< 0), by a month, a year with Shift or
    // ten years with Ctrl; the day is limited to the new month.
    void stepMonth(int direction, Qt::KeyboardModifiers modifiers);
    // A click on a cell of the grid (0 to 41).
    void clickCell(int cell);
    // Double-click or Enter: the highlighted date goes into the field and the window closes.
    void takeActiveDate();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fillGrid();
    void paintGrid();
    void paintMonthBar();
    int cellAt(const QPoint& gridPos) const;
    void setBarActive(bool active);

    QWidget* m_back = nullptr;
    QWidget* m_monthBar = nullptr;
    QWidget* m_grid = nullptr;
    QToolButton* m_close = nullptr;
    QToolButton* m_prev = nullptr;
    QToolButton* m_next = nullptr;
    QDate m_activeDate;
    std::array<QDate, CellCount> m_cells{};
    std::array<QString, 7> m_dayNames{};
    QFont m_dayNameFont;
    int m_selectedCell = -1;
    QColor m_barColor;
    QColor m_barTextColor;
    QPoint m_lastPos;
    bool m_dragging = false;
    QPointer<TEvDateEdit> m_owner;
};
