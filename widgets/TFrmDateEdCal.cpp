#include "widgets/TFrmDateEdCal.h"

#include "widgets/CalendarLogic.h"
#include "widgets/TEvDateEdit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <QToolButton>
#include <algorithm>

namespace {

constexpr int WindowWidth = 179;
constexpr int WindowHeight = 131;
constexpr int BarHeight = 16;
const QColor ActiveBar(43, 68, 83);
const QColor ActiveBarText(255, 255, 255);
const QColor InactiveBar(191, 205, 219);
const QColor InactiveBarText(67, 78, 84);

// The shared window; freed by the post routine when the application ends, before the
// application object that its widgets need is gone.
QPointer<TFrmDateEdCal> sharedCalendar;

void freeSharedCalendar() {
    delete sharedCalendar.data();
}

QToolButton* barButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setFixedSize(14, 14);
    return button;
}

} // namespace

TFrmDateEdCal::TFrmDateEdCal(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_barColor(InactiveBar), m_barTextColor(InactiveBarText) {
    setObjectName(QStringLiteral("FrmDateEdCal"));
    setFixedSize(WindowWidth, WindowHeight);
    QPalette navy = palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(navy);
    setAutoFillBackground(true);

    m_back = new QWidget(this);
    m_back->setObjectName(QStringLiteral("PanBack"));
    m_back->setGeometry(2, 2, WindowWidth - 4, WindowHeight - 4);

    const int gridWidth = 7 * CellWidth;
    m_monthBar = new QWidget(m_back);
    m_monthBar->setObjectName(QStringLiteral("PanMonth"));
    m_monthBar->setGeometry(0, 0, gridWidth, BarHeight);
    m_monthBar->installEventFilter(this);

    m_prev = barButton(m_monthBar);
    m_prev->setObjectName(QStringLiteral("UpDownMonthPrev"));
    m_prev->setArrowType(Qt::LeftArrow);
    m_prev->move(gridWidth - 46, 1);
    m_next = barButton(m_monthBar);
    m_next->setObjectName(QStringLiteral("UpDownMonthNext"));
    m_next->setArrowType(Qt::RightArrow);
    m_next->move(gridWidth - 31, 1);
    m_close = barButton(m_monthBar);
    m_close->setObjectName(QStringLiteral("BtnClose"));
    m_close->setText(QStringLiteral("×"));
    m_close->move(gridWidth - 15, 1);
    connect(m_prev, &QToolButton::clicked, this,
            [this] { stepMonth(-1, QGuiApplication::queryKeyboardModifiers()); });
    connect(m_next, &QToolButton::clicked, this,
            [this] { stepMonth(+1, QGuiApplication::queryKeyboardModifiers()); });
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);

    m_grid = new QWidget(m_back);
    m_grid->setObjectName(QStringLiteral("StrGrid"));
    m_grid->setGeometry(0, BarHeight + 1, gridWidth, 7 * CellHeight);
    m_grid->setFocusPolicy(Qt::StrongFocus);
    m_grid->installEventFilter(this);

    const QLocale locale;
    for (int column = 0; column < 7; ++column)
        m_dayNames[column] = locale.dayName(column == 0 ? 7 : column, QLocale::ShortFormat);
    m_dayNameFont = font();
    const auto fits = [this](const QFont& f) {
        const QFontMetrics metrics(f);
        return std::all_of(m_dayNames.begin(), m_dayNames.end(), [&](const QString& name) {
            return metrics.horizontalAdvance(name) <= CellWidth - 3;
        });
    };
    for (qreal size = m_dayNameFont.pointSizeF(); size > 5 && !fits(m_dayNameFont); size -= 0.5)
        m_dayNameFont.setPointSizeF(size - 0.5);

    setActiveDate(QDate::currentDate());
}

TFrmDateEdCal::~TFrmDateEdCal() = default;

TFrmDateEdCal* TFrmDateEdCal::instance() {
    if (!sharedCalendar) {
        static bool routineAdded = false;
        sharedCalendar = new TFrmDateEdCal();
        if (!routineAdded) {
            qAddPostRoutine(freeSharedCalendar);
            routineAdded = true;
        }
    }
    return sharedCalendar.data();
}

void TFrmDateEdCal::openFor(TEvDateEdit* edit) {
    if (!edit) return;
    m_owner = edit;
    const QRect field(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    const QScreen* screen = edit->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), field.bottomRight());
    move(tesmira::calendarPosition(field, size(), available));
    setActiveDate(edit->dateEmpty() ? QDate::currentDate() : edit->date());
    m_grid->setFocus();
    const int result = exec();
    if (result == QDialog::Accepted && m_owner) {
        m_owner->activateWindow();
        m_owner->setFocus(Qt::OtherFocusReason);
        m_owner->selectAll();
    }
}

void TFrmDateEdCal::setActiveDate(const QDate& date) {
    if (!date.isValid()) return;
    m_activeDate = date;
    fillGrid();
}

QDate TFrmDateEdCal::cellDate(int cell) const {
    return cell >= 0 && cell < CellCount ? m_cells[static_cast<size_t>(cell)] : QDate();
}

QString TFrmDateEdCal::monthCaption() const {
    QString caption = QLocale().monthName(m_activeDate.month(), QLocale::LongFormat) + u'/' +
                      QString::number(m_activeDate.year());
    if (!caption.isEmpty()) caption[0] = caption[0].toUpper();
    return caption;
}

QString TFrmDateEdCal::dayName(int column) const {
    return column >= 0 && column < 7 ? m_dayNames[static_cast<size_t>(column)] : QString();
}

void TFrmDateEdCal::stepMonth(int direction, Qt::KeyboardModifiers modifiers) {
    setActiveDate(tesmira::stepCalendarDate(m_activeDate, direction, tesmira::calendarStepFor(modifiers)));
}

void TFrmDateEdCal::clickCell(int cell) {
    const QDate date = cellDate(cell);
    if (!date.isValid()) return;
    if (date.year() == m_activeDate.year() && date.month() == m_activeDate.month()) {
        m_activeDate = date;
        m_selectedCell = cell;
        m_grid->update();
    } else {
        setActiveDate(date);
    }
}

void TFrmDateEdCal::takeActiveDate() {
    if (m_owner) m_owner->setDate(m_activeDate);
    accept();
}

void TFrmDateEdCal::fillGrid() {
    const QDate first = tesmira::firstGridDate(m_activeDate);
    m_selectedCell = -1;
    for (int i = 0; i < CellCount; ++i) {
        m_cells[static_cast<size_t>(i)] = first.addDays(i);
        if (m_cells[static_cast<size_t>(i)] == m_activeDate) m_selectedCell = i;
    }
    m_grid->update();
    m_monthBar->update();
}

int TFrmDateEdCal::cellAt(const QPoint& gridPos) const {
    const int column = gridPos.x() / CellWidth;
    const int row = gridPos.y() / CellHeight;
    if (gridPos.x() < 0 || gridPos.y() < 0 || column > 6 || row < 1 || row > 6) return -1;
    return (row - 1) * 7 + column;
}

void TFrmDateEdCal::paintGrid() {
    QPainter p(m_grid);
    const QPalette& pal = palette();
    p.fillRect(m_grid->rect(), pal.color(QPalette::Mid));
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 7; ++column) {
            const QRect cell(column * CellWidth, row * CellHeight, CellWidth - 1, CellHeight - 1);
            QColor back = pal.color(QPalette::Base);
            QColor text = pal.color(QPalette::Text);
            QString label;
            if (row == 0) {
                back = pal.color(QPalette::Button);
                text = ActiveBar;
                label = m_dayNames[static_cast<size_t>(column)];
            } else {
                const int index = (row - 1) * 7 + column;
                const QDate date = m_cells[static_cast<size_t>(index)];
                label = QString::number(date.day());
                if (index == m_selectedCell) {
                    back = ActiveBar;
                    text = ActiveBarText;
                }
                if (date.month() != m_activeDate.month() || date.year() != m_activeDate.year())
                    text = QColor(128, 128, 128);
            }
            p.fillRect(cell, back);
            p.setPen(text);
            p.setFont(row == 0 ? m_dayNameFont : font());
            p.drawText(cell, Qt::AlignCenter, label);
        }
    }
}

void TFrmDateEdCal::paintMonthBar() {
    QPainter p(m_monthBar);
    p.fillRect(m_monthBar->rect(), m_barColor);
    p.setPen(m_barTextColor);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(m_monthBar->rect().adjusted(3, 0, -48, 0), Qt::AlignLeft | Qt::AlignVCenter, monthCaption());
}

void TFrmDateEdCal::setBarActive(bool active) {
    m_barColor = active ? ActiveBar : InactiveBar;
    m_barTextColor = active ? ActiveBarText : InactiveBarText;
    m_monthBar->update();
}

bool TFrmDateEdCal::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_grid && watched != m_monthBar) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        if (watched == m_grid)
            paintGrid();
        else
            paintMonthBar();
        return true;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        if (watched == m_grid) clickCell(cellAt(mouse->position().toPoint()));
        m_lastPos = mouse->globalPosition().toPoint();
        m_dragging = true;
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_dragging || !(mouse->buttons() & Qt::LeftButton)) break;
        const QPoint now = mouse->globalPosition().toPoint();
        move(pos() + (now - m_lastPos));
        m_lastPos = now;
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched != m_grid || mouse->button() != Qt::LeftButton) break;
        const int cell = cellAt(mouse->position().toPoint());
        if (cell < 0) break;
        clickCell(cell);
        takeActiveDate();
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmDateEdCal::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        takeActiveDate();
        return;
    case Qt::Key_Left:
        setActiveDate(m_activeDate.addDays(-1));
        return;
    case Qt::Key_Right:
        setActiveDate(m_activeDate.addDays(1));
        return;
    case Qt::Key_Up:
        setActiveDate(m_activeDate.addDays(-7));
        return;
    case Qt::Key_Down:
        setActiveDate(m_activeDate.addDays(7));
        return;
    case Qt::Key_PageUp:
        stepMonth(-1, event->modifiers());
        return;
    case Qt::Key_PageDown:
        stepMonth(+1, event->modifiers());
        return;
    default:
        QDialog::keyPressEvent(event); // Escape closes without touching the field
    }
}

void TFrmDateEdCal::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    const bool active = isActiveWindow();
    const bool wasActive = m_barColor == ActiveBar;
    setBarActive(active);
    if (wasActive && !active && isVisible() && m_owner && m_owner->autoHideCalendar()) reject();
}
