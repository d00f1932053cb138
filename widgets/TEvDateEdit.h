#pragma once

#include "widgets/DateText.h"

#include <QDate>
#include <QLineEdit>
#include <QPixmap>

class TEvBtnDateEdit;

// The date field of the program's windows. While it has the focus it is a masked edit
// ("99/99/9999", placeholders `baseChar`); on leaving it completes or corrects what was typed
// and shows the value as text, or nothing at all for an empty value. The value is a QDate; an
// empty value is a null QDate (`dateEmpty`). A button at the right edge (`showButton`) or the
// key "C" opens the shared drop-down calendar.
//
// Keys: Enter and Escape are passed on to the window (its default and cancel buttons) without
// completing the typed date, which reads as empty until it is whole and valid; "." types the
// date separator. Alignment is the line edit's own (`setAlignment`).
class TEvDateEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TEvDateEdit(QWidget* parent = nullptr);
    ~TEvDateEdit() override;

    // The value; a null date when empty. Setting an invalid date empties the field.
    QDate date() const { return m_date; }
    void setDate(const QDate& date);
    bool dateEmpty() const { return m_date.isNull(); }

    // The value in the display format, or the empty text "00/00/0000"; setting reads the text
    // as typing does (anything incomplete or invalid gives the empty value).
    QString dateText() const;
    void setDateText(const QString& text);

    // On leaving with an invalid date: complete it (true) or refuse it and keep the focus.
    bool assumeDefault() const { return m_assumeDefault; }
    void setAssumeDefault(bool on) { m_assumeDefault = on; }

    // The calendar closes when it loses the activation.
    bool autoHideCalendar() const { return m_autoHideCalendar; }
    void setAutoHideCalendar(bool on) { m_autoHideCalendar = on; }

    // Placeholder of the empty positions of the mask.
    QChar baseChar() const { return m_baseChar; }
    void setBaseChar(QChar c);

    // Four-digit year (else two).
    bool century() const { return m_century; }
    void setCentury(bool on);

    // Two-digit-year pivot, 0 to 99 (0: none): a short year above it belongs to the last century.
    int overCentury() const { return m_overCentury; }
    void setOverCentury(int pivot);

    bool enabledBtn() const;
    void setEnabledBtn(bool on);
    QString hintBtn() const;
    void setHintBtn(const QString& hint);
    QPixmap glyph() const;
    void setGlyph(const QPixmap& glyph);
    bool showButton() const { return m_showButton; }
    void setShowButton(bool on);
    TEvBtnDateEdit* button() const { return m_button; }

    // True while the field is in editing mode (mask applied, after entering it).
    bool isEditing() const { return m_editing; }

    // The date separator of the workstation's locale.
    QChar separator() const { return m_separator; }

    // Opens the shared calendar for this field, modally.
    void showCalendar();

    // The context the date-text rules run in: today, pivot, separator and century of this field.
    tesmira::DateTextContext dateContext() const;

  signals:
    void dateChanged(const QDate& date);
    // When connected, pressing the button emits this instead of opening the calendar.
    void btnClicked();
    // When connected, an invalid date refused on leaving emits this instead of the beep.
    void dateError();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void enterEditing();
    // Completes the typed text; false (after the error signal or beep) when it is refused.
    bool commitText();
    void refuseDate();
    void buttonPressed();
    void applyMask();
    void refreshText();
    void storeDate(const QDate& date);
    void onTextChanged();
    void placeButton();

    QDate m_date;
    bool m_assumeDefault = true;
    bool m_autoHideCalendar = true;
    QChar m_baseChar = u'_';
    bool m_century = true;
    int m_overCentury = 0;
    bool m_showButton = false;
    bool m_editing = false;
    bool m_settingText = false;
    bool m_selectOnClick = false;
    QChar m_separator;
    TEvBtnDateEdit* m_button = nullptr; // child
};
