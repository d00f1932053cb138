#include "widgets/TEvDateEdit.h"

#include "widgets/TEvBtnDateEdit.h"
#include "widgets/TFrmDateEdCal.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>

TEvDateEdit::TEvDateEdit(QWidget* parent)
    : QLineEdit(parent), m_separator(tesmira::localeDateSeparator()), m_button(new TEvBtnDateEdit(this)) {
    m_button->hide();
    connect(m_button, &QAbstractButton::clicked, this, &TEvDateEdit::buttonPressed);
    connect(this, &QLineEdit::textChanged, this, &TEvDateEdit::onTextChanged);
}

TEvDateEdit::~TEvDateEdit() = default;

tesmira::DateTextContext TEvDateEdit::dateContext() const {
    tesmira::DateTextContext context;
    context.today = QDate::currentDate();
    context.overCentury = m_overCentury;
    context.separator = m_separator;
    context.century = m_century;
    return context;
}

void TEvDateEdit::setDate(const QDate& date) {
    storeDate(date.isValid() ? date : QDate());
    refreshText();
}

QString TEvDateEdit::dateText() const {
    const tesmira::DateTextContext context = dateContext();
    return m_date.isNull() ? tesmira::emptyDateText(context) : tesmira::formatDateText(m_date, context);
}

void TEvDateEdit::setDateText(const QString& text) {
    storeDate(tesmira::parseDateText(text, dateContext()));
    refreshText();
}

void TEvDateEdit::setBaseChar(QChar c) {
    if (c == m_baseChar || c.isNull()) return;
    m_baseChar = c;
    applyMask();
    refreshText();
}

void TEvDateEdit::setCentury(bool on) {
    if (on == m_century) return;
    m_century = on;
    applyMask();
    refreshText();
}

void TEvDateEdit::setOverCentury(int pivot) {
    m_overCentury = std::clamp(pivot, 0, 99);
}

bool TEvDateEdit::enabledBtn() const {
    return m_button->isEnabled();
}
void TEvDateEdit::setEnabledBtn(bool on) {
    m_button->setEnabled(on);
}
QString TEvDateEdit::hintBtn() const {
    return m_button->toolTip();
}
void TEvDateEdit::setHintBtn(const QString& hint) {
    m_button->setToolTip(hint);
}
QPixmap TEvDateEdit::glyph() const {
    return m_button->glyph();
}
void TEvDateEdit::setGlyph(const QPixmap& glyph) {
    m_button->setGlyph(glyph);
}

void TEvDateEdit::setShowButton(bool on) {
    if (on == m_showButton) return;
    m_showButton = on;
    placeButton();
}

void TEvDateEdit::showCalendar() {
    TFrmDateEdCal::instance()->openFor(this);
}

void TEvDateEdit::buttonPressed() {
    if (isSignalConnected(QMetaMethod::fromSignal(&TEvDateEdit::btnClicked)))
        emit btnClicked();
    else
        showCalendar();
}

void TEvDateEdit::storeDate(const QDate& date) {
    if (date == m_date) return;
    m_date = date;
    emit dateChanged(m_date);
}

// Rebuilding the mask rewrites the text; those changes are not the user's and are not passed on.
void TEvDateEdit::applyMask() {
    const QSignalBlocker blocker(this);
    if (m_editing)
        setInputMask(tesmira::dateInputMask(dateContext()) + u';' + m_baseChar);
    else
        setInputMask(QString());
}

void TEvDateEdit::refreshText() {
    m_settingText = true;
    setText(tesmira::formatDateText(m_date, dateContext()));
    m_settingText = false;
    // A rewritten text is typed over as a whole, not appended to behind the caret.
    if (m_editing) selectAll();
}

void TEvDateEdit::onTextChanged() {
    if (m_settingText) return;
    storeDate(tesmira::parseDateText(text(), dateContext()));
}

void TEvDateEdit::enterEditing() {
    if (m_editing) return;
    const tesmira::DateTextContext context = dateContext();
    // A two-digit year shown without century keeps its value rather than being read again.
    const QDate date =
        text() == tesmira::formatDateText(m_date, context) ? m_date : tesmira::parseDateText(text(), context);
    m_editing = true;
    applyMask();
    storeDate(date);
    refreshText();
    selectAll();
}

bool TEvDateEdit::commitText() {
    const tesmira::DateTextResult result = tesmira::completeDateText(text(), dateContext());
    if (!result.empty && !result.valid && !m_assumeDefault) {
        refuseDate();
        return false;
    }
    storeDate(result.date);
    refreshText();
    return true;
}

void TEvDateEdit::refuseDate() {
    if (isSignalConnected(QMetaMethod::fromSignal(&TEvDateEdit::dateError)))
        emit dateError();
    else
        QApplication::beep();
    selectAll();
}

void TEvDateEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (!m_editing) {
        enterEditing();
    } else if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
               reason == Qt::ShortcutFocusReason) {
        selectAll();
    }
    m_selectOnClick = reason == Qt::MouseFocusReason;
}

void TEvDateEdit::focusOutEvent(QFocusEvent* event) {
    // Another window taking the activation (the calendar, a message box) is not leaving the field.
    const Qt::FocusReason reason = event->reason();
    if (m_editing && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        if (commitText()) {
            m_editing = false;
            applyMask();
            refreshText();
        } else {
            QTimer::singleShot(0, this, [this] {
                setFocus(Qt::OtherFocusReason);
                selectAll();
            });
        }
    }
    QLineEdit::focusOutEvent(event);
}

void TEvDateEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The caret stays in the field, so the default button sees the date as typed: an
        // incomplete one reads as empty. Only leaving the field completes it.
        emit returnPressed();
        event->ignore();
        return;
    case Qt::Key_Escape:
        event->ignore();
        return;
    default:
        break;
    }
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString typed = event->text();
    if (plain && (typed == u"c" || typed == u"C")) {
        if (enabledBtn()) showCalendar();
        event->accept();
        return;
    }
    if (plain && typed == u"." && m_separator != u'.') {
        QKeyEvent asSeparator(event->type(), event->key(), event->modifiers(), QString(m_separator),
                              event->isAutoRepeat(), event->count());
        QLineEdit::keyPressEvent(&asSeparator);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEvDateEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // A click that brought the focus selects the whole date rather than placing the caret.
    if (m_selectOnClick) {
        m_selectOnClick = false;
        selectAll();
        return;
    }
    // Behind the mask's last position typing does nothing: the caret goes where the next digit
    // belongs, or, with every position filled, the whole date is typed over.
    if (m_editing && event->button() == Qt::LeftButton && !hasSelectedText() &&
        cursorPosition() >= displayText().size()) {
        const qsizetype free = displayText().indexOf(m_baseChar);
        if (free >= 0)
            setCursorPosition(int(free));
        else
            selectAll();
    }
}

void TEvDateEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeButton();
}

void TEvDateEdit::placeButton() {
    if (!m_showButton) {
        m_button->setGeometry(0, 0, 0, 0);
        m_button->hide();
        setTextMargins(0, 0, 0, 0);
        return;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this) : 0;
    const int side = std::max(0, height() - 2 * frame);
    m_button->setGeometry(width() - frame - side, frame, side, side);
    m_button->show();
    // Text never runs under the button.
    setTextMargins(0, 0, side + 2, 0);
}
