#pragma once

#include <QString>

namespace tesmira {

// The input a refusal is about. Logic names the field; the window that shows it knows its control.
enum class InputField { None, StartDate, EndDate, Function, SubfunctionFrom, SubfunctionTo };

// Base of every table data module: how a refused print is reported back to the window that
// owns the module, as a message and the field to focus.
class TdmBase {
  public:
    virtual ~TdmBase() = default;

    void LimparMsgs() {
        FMsgErro.clear();
        FComponenteFocus = InputField::None;
    }
    const QString& MsgErro() const { return FMsgErro; }
    InputField ComponenteFocus() const { return FComponenteFocus; }
    // A refused operation: the message to show and the field to focus afterwards.
    void refuse(const QString& message, InputField field = InputField::None) {
        FMsgErro = message;
        FComponenteFocus = field;
    }

  protected:
    QString FMsgErro;
    InputField FComponenteFocus = InputField::None;
};

} // namespace tesmira
